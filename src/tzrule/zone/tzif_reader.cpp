#include "tzrule/zone/tzif_reader.hpp"

#include <cstdint>
#include <optional>

namespace scd {

namespace {
constexpr std::size_t header_size = 44;
constexpr std::size_t version_at = 4;
constexpr std::size_t counts_at = 20;

struct Header {
  unsigned char version;
  std::uint64_t isut, isstd, leap, time, type, chars;
};

std::uint64_t be32(const unsigned char* at) {
  return (std::uint64_t{at[0]} << 24) | (std::uint64_t{at[1]} << 16) | (std::uint64_t{at[2]} << 8) | at[3];
}

// The bytes still to read, taken from the front.
class Reader {
 public:
  explicit Reader(std::span<const unsigned char> bytes) : bytes_(bytes) {}

  std::size_t left() const { return bytes_.size() - at_; }
  const unsigned char* here() const { return bytes_.data() + at_; }
  bool skip(std::uint64_t count) {
    if (count > left()) return false;
    at_ += static_cast<std::size_t>(count);
    return true;
  }

 private:
  std::span<const unsigned char> bytes_;
  std::size_t at_ = 0;
};

// header = "TZif" version reserved(15) six counts; nothing when it is not one.
std::optional<Header> read_header(Reader& reader) {
  if (reader.left() < header_size) return std::nullopt;
  const unsigned char* h = reader.here();
  if (h[0] != 'T' || h[1] != 'Z' || h[2] != 'i' || h[3] != 'f') return std::nullopt;
  const unsigned char* c = h + counts_at;
  const Header header{h[version_at], be32(c), be32(c + 4), be32(c + 8), be32(c + 12), be32(c + 16), be32(c + 20)};
  reader.skip(header_size);
  return header;
}

// data = transition times (time_size each), their type indices (1 each),
// local time types (6 each), abbreviation characters, leap-second records
// (time_size + 4 each), standard/wall and UT/local indicators (1 each).
// With 32-bit counts the sum stays far below 2^64.
std::uint64_t data_size(const Header& c, std::uint64_t time_size) {
  return c.time * (time_size + 1) + c.type * 6 + c.chars + c.leap * (time_size + 4) + c.isstd + c.isut;
}

TzifFooter failed(const char* reason) { return {{}, {reason}}; }
}  // namespace

TzifFooter read_tzif_footer(std::span<const unsigned char> file) {
  Reader reader(file);
  const std::optional<Header> v1 = read_header(reader);
  if (!v1) return failed("its file is not a TZif file");
  if (v1->version < '2') return failed("its file is a TZif file of version 1, which has no rule for future years");
  if (!reader.skip(data_size(*v1, 4))) return failed("its TZif file is truncated");

  const std::optional<Header> v2 = read_header(reader);
  if (!v2) {
    return failed(reader.left() < header_size ? "its TZif file is truncated" : "its TZif file has no second header");
  }
  if (!reader.skip(data_size(*v2, 8))) return failed("its TZif file is truncated");

  // footer = "\n" tz "\n", ending the file
  const std::size_t left = reader.left();
  if (left < 2) return failed("its TZif file is truncated (no footer)");
  const auto* footer = reinterpret_cast<const char*>(reader.here());
  if (footer[0] != '\n' || footer[left - 1] != '\n') return failed("its TZif file does not end with a footer");
  const std::string_view tz(footer + 1, left - 2);
  for (char c : tz) {
    if (c == '\n' || c == '\0') return failed("its TZif file does not end with a footer");
  }
  return {tz, {}};
}

}  // namespace scd
