#pragma once

#include <string>

namespace zorpcot {

// The PDF file's path for a document name: an empty or blank name becomes "list"; everything
// from the first full stop of the file name on is dropped (folder names keep theirs); a name
// without a directory separator goes into the documents folder; ".pdf" is appended. A name
// with a separator is used as given.
std::string pdf_file_path(const std::string& document_name, const std::string& documents_folder);

}  // namespace zorpcot
