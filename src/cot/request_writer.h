#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace zorpcot {

// Ends the record appended to out with CR LF, as every record of the file ends.
void end_record(std::string& out);

// The temporary request file and its copy, identical byte for byte: every record, followed by
// CR LF, goes to the temporary file, and when it is closed the copy is made from it (by the
// system, with the rights of any file the run creates). Records are gathered and appended in
// blocks, which keeps a large batch from costing one write per record.
class RequestWriter {
 public:
  // Takes the temporary file, created at temporary_path by the caller.
  RequestWriter(File temporary, const std::string& temporary_path, const std::string& copy_path);
  ~RequestWriter();
  RequestWriter(const RequestWriter&) = delete;
  RequestWriter& operator=(const RequestWriter&) = delete;

  // Where the next record is appended, in place in the block being gathered.
  std::string& record() { return pending_; }
  // Ends the record appended to record() with CR LF.
  void end_record();
  // Appends records made elsewhere, each ended by end_record(std::string&).
  void append_records(std::string_view records);
  // Writes what is gathered, closes the file and makes the copy.
  void close();
  // Closes and deletes the file written so far, making no copy.
  void discard();

 private:
  void flush();
  std::string temporary_path_;
  std::string copy_path_;
  File file_;                 // the temporary file
  bool copy_pending_ = true;  // the copy is still to be made from the temporary file
  std::string pending_;
};

}  // namespace zorpcot
