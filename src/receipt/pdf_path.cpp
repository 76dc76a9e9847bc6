#include "receipt/pdf_path.h"

#include "core/conversions.h"
#include "platform/files.h"

namespace zorpcot {

std::string pdf_file_path(const std::string& document_name, const std::string& documents_folder) {
  std::string path = is_blank(document_name) ? "list" : document_name;
  // The name's extension goes; a full stop in a folder name is part of the folder.
  const std::size_t name_start = path.rfind(kDirectorySeparator) + 1;  // 0 when there is none
  path = path.substr(0, path.find('.', name_start));
  if (path.find(kDirectorySeparator) == std::string::npos) {
    path = documents_folder + kDirectorySeparator + path;
  }
  return path + ".pdf";
}

}  // namespace zorpcot
