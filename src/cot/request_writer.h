#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace zorpcot {

// The temporary request file and its copy, written alike: every record goes to the temporary
// file, then to the copy, each followed by CR LF, so the two are identical byte for byte.
// Records are gathered and appended in blocks, which keeps a large batch from costing one
// write per record and file; a file that could not be created loses its writes silently.
class RequestWriter {
 public:
  // Creates both files empty (replacing any), the temporary one first, held without sharing.
  RequestWriter(const std::string& temporary_path, const std::string& copy_path);
  ~RequestWriter();
  RequestWriter(const RequestWriter&) = delete;
  RequestWriter& operator=(const RequestWriter&) = delete;

  // Writes the record and CR LF to both files.
  void write(std::string_view record);
  // Writes what is gathered and closes both files, the temporary one first.
  void close();

 private:
  void flush();
  File temporary_;
  File copy_;
  std::string pending_;
};

}  // namespace zorpcot
