#include "platform/network.h"

#include <algorithm>
#include <memory>

namespace zorpcot {
namespace {

// Large enough that a TLS stream fills whole records and a socket few calls.
constexpr std::size_t kFileBlock = std::size_t{256} << 10;

}  // namespace

bool Stream::send_file_blocks(File& file, std::uint64_t from, std::uint64_t end) {
  const auto block = std::make_unique_for_overwrite<char[]>(kFileBlock);
  while (from < end) {
    const std::size_t count =
        file.read_at(from, block.get(),
                     static_cast<std::size_t>(std::min<std::uint64_t>(end - from, kFileBlock)));
    if (count == 0) break;
    if (!send_all(std::string_view(block.get(), count))) return false;
    from += count;
  }
  return true;
}

}  // namespace zorpcot
