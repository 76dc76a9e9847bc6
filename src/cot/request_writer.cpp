/*
 * Gathers records in memory and passes them to the temporary file in blocks of about 64 KiB. The
 * copy is made only after the last flush and the closing of that file. One flag tells that the
 * copy is still due, so the destructor's close() makes it unless close() or discard() ran before.
 */
#include "cot/request_writer.h"

#include <utility>

namespace zorpcot {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

void end_record(std::string& out) { out += "\r\n"; }

RequestWriter::RequestWriter(File temporary, const std::string& temporary_path,
                             const std::string& copy_path)
    : temporary_path_(temporary_path), copy_path_(copy_path), file_(std::move(temporary)) {
  pending_.reserve(kBlockSize + 4096);
}

RequestWriter::~RequestWriter() { close(); }

void RequestWriter::end_record() {
  zorpcot::end_record(pending_);
  if (pending_.size() >= kBlockSize) flush();
}

void RequestWriter::append_records(std::string_view records) {
  if (pending_.size() + records.size() < kBlockSize) {
    pending_ += records;
    return;
  }
  // What is gathered goes first, to keep the record order: with 60 KiB pending, 5 KiB more are
  // written straight after it.
  flush();
  file_.append(records);
}

void RequestWriter::close() {
  flush();
  file_.close();
  if (copy_pending_) copy_file(temporary_path_, copy_path_);
  copy_pending_ = false;
}

void RequestWriter::discard() {
  pending_.clear();
  file_.close();
  if (copy_pending_) delete_file(temporary_path_);
  copy_pending_ = false;
}

void RequestWriter::flush() {
  if (pending_.empty()) return;
  file_.append(pending_);
  pending_.clear();
}

}  // namespace zorpcot
