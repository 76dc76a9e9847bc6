// Feeds arbitrary bytes to cot-sandbox as a client's request, handed out in pieces of varying
// size: the request reader, the multipart reader, the form decoding and the request-file
// reader behind it. A complete request's body is exactly its declared length.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sandbox_http.h"
#include "sandbox_options.h"
#include "service_stand_in.h"

namespace {

using namespace zorpcot::sandbox;

class PiecewiseSource final : public ByteSource {
 public:
  explicit PiecewiseSource(std::string_view bytes) : bytes_(bytes) {}
  std::size_t read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min({size, piece_, bytes_.size()});
    bytes_.copy(buffer, count);
    bytes_.remove_prefix(count);
    piece_ = piece_ * 7 % 5000 + 1;
    return count;
  }

 private:
  std::string_view bytes_;
  std::size_t piece_ = 1;
};

const Options& options() {
  static const Options fixed = [] {
    Options o;
    o.password = "secret";
    o.max_upload = 1 << 20;
    o.rejected["091R"].push_back({"5", "TEXTO"});
    o.reprocessed.push_back("092R");
    return o;
  }();
  return fixed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PiecewiseSource source(std::string_view(reinterpret_cast<const char*>(data), size));
  const RequestRead read = read_request(source, options().max_upload);
  if (read.outcome != RequestRead::Outcome::complete) return 0;
  if (read.request.body.size() != read.declared) std::abort();
  ServiceStandIn service(options());
  const Handled handled = service.handle(read.request);
  if (handled.body.empty() || handled.log.empty()) std::abort();
  return 0;
}
