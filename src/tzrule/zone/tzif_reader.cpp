#include "tzrule/zone/tzif_reader.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace scd {

namespace {
constexpr std::size_t header_size = 44;
constexpr std::size_t version_at = 4;
constexpr std::size_t counts_at = 20;
constexpr std::size_t type_size = 6;
// RFC 8536: a UT offset is more than -25 hours and less than 26 hours.
constexpr std::int64_t lowest_offset = -89'999;
constexpr std::int64_t highest_offset = 93'599;
constexpr std::int64_t far_time = std::int64_t{1} << 62;

struct Header {
  unsigned char version;
  std::uint64_t isut, isstd, leap, time, type, chars;
};

std::uint64_t be32(const unsigned char* at) {
  return (std::uint64_t{at[0]} << 24) | (std::uint64_t{at[1]} << 16) | (std::uint64_t{at[2]} << 8) | at[3];
}

std::int32_t signed32(const unsigned char* at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(be32(at)));
}

std::int64_t signed64(const unsigned char* at) { return static_cast<std::int64_t>((be32(at) << 32) | be32(at + 4)); }

// A time of the data block: 4 bytes in version 1's, 8 in the later one's.
std::int64_t time_at(const unsigned char* at, std::size_t time_size) {
  return time_size == 4 ? std::int64_t{signed32(at)} : signed64(at);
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
  // The next `count` bytes, taken; the caller has checked that they are there.
  std::span<const unsigned char> take(std::uint64_t count) {
    const std::span<const unsigned char> taken = bytes_.subspan(at_, static_cast<std::size_t>(count));
    at_ += static_cast<std::size_t>(count);
    return taken;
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
  return c.time * (time_size + 1) + c.type * type_size + c.chars + c.leap * (time_size + 4) + c.isstd + c.isut;
}

TzifFile failed(const char* reason) {
  TzifFile file;
  file.failure = RuleFailure(reason);
  return file;
}

// A data block with times of `time_size` bytes, whose size has been
// checked: views into it.
void take_data(Reader& reader, const Header& c, std::size_t time_size, TzifFile& file) {
  file.time_size = time_size;
  file.times = reader.take(c.time * time_size);
  file.type_indices = reader.take(c.time);
  file.types = reader.take(c.type * type_size);
  file.designations = reader.take(c.chars);
  file.leaps = reader.take(c.leap * (time_size + 4));
  reader.skip(c.isstd + c.isut);
}

// What the RFC requires of the data that is used; empty when it holds.
const char* data_problem(const TzifFile& file) {
  const std::size_t type_count = file.type_count();
  // The RFC wants a type in every file; only a file that lists transitions needs one here.
  if (type_count == 0 && file.transition_count() > 0) return "its TZif file has no local time type";
  for (std::size_t t = 0; t < type_count; ++t) {
    const std::int64_t offset = file.type(t).utc_offset;
    if (offset < lowest_offset || offset > highest_offset)
      return "its TZif file has a UT offset outside -25 to +26 hours";
  }
  for (std::size_t i = 0; i < file.transition_count(); ++i) {
    if (file.type_indices[i] >= type_count)
      return "its TZif file lists a transition to a local time type it does not have";
    if (i > 0 && file.raw_time(i) <= file.raw_time(i - 1)) {
      return "its TZif file lists its transitions out of order";
    }
  }
  return nullptr;
}
}  // namespace

namespace {
// The leap-second correction of times in ascending order: that of the last
// record at or before the time, the records read up to the first one after
// it. As the times grow, that first record never moves back, so the records
// are read once for all the times together.
class LeapCorrection {
 public:
  LeapCorrection(std::span<const unsigned char> leaps, std::size_t time_size) : leaps_(leaps), time_size_(time_size) {}

  // `time` at or after the one before.
  std::int64_t corrected(std::int64_t time) {
    while (next_ < leaps_.size() && time_at(leaps_.data() + next_, time_size_) <= time) {
      correction_ = signed32(leaps_.data() + next_ + time_size_);
      next_ += time_size_ + 4;
    }
    // A time that far out lies beyond every year the clock reaches; only
    // times inside it are corrected, which keeps the subtraction in range.
    if (time <= -far_time || time >= far_time) return time;
    return time - correction_;
  }

 private:
  std::span<const unsigned char> leaps_;
  std::size_t time_size_;
  std::size_t next_ = 0;  // the byte offset of the first record not read
  std::int64_t correction_ = 0;
};
}  // namespace

std::int64_t TzifFile::raw_time(std::size_t i) const { return time_at(times.data() + i * time_size, time_size); }

std::vector<std::int64_t> TzifFile::transition_times() const {
  std::vector<std::int64_t> instants;
  instants.reserve(transition_count());
  LeapCorrection correction(leaps, time_size);
  for (std::size_t i = 0; i < transition_count(); ++i) instants.push_back(correction.corrected(raw_time(i)));
  return instants;
}

std::size_t TzifFile::type_count() const { return types.size() / type_size; }

// type = utoff(4, signed, big-endian) isdst(1) designation index(1); the
// designation runs from its index to the next NUL (or the end of them).
TzifType TzifFile::type(std::size_t index) const {
  const unsigned char* at = types.data() + index * type_size;
  const std::string_view chars(reinterpret_cast<const char*>(designations.data()), designations.size());
  const std::string_view name = at[5] < chars.size() ? chars.substr(at[5]) : std::string_view{};
  return {signed32(at), at[4] != 0, name.substr(0, name.find('\0'))};
}

std::int32_t TzifFile::offset_after(std::size_t i) const { return type(type_indices[i]).utc_offset; }

std::int32_t TzifFile::first_offset() const { return type(0).utc_offset; }

namespace {
// A version 1 file: its one data block, times of 4 bytes; nothing after it is read.
TzifFile read_version_1(Reader& reader, const Header& header) {
  if (data_size(header, 4) > reader.left()) return failed("its TZif file is truncated");
  TzifFile file;
  take_data(reader, header, 4, file);
  if (const char* problem = data_problem(file)) return failed(problem);
  file.version_1 = true;
  return file;
}
}  // namespace

TzifFile read_tzif_file(std::span<const unsigned char> bytes) {
  Reader reader(bytes);
  const std::optional<Header> v1 = read_header(reader);
  if (!v1) return failed("its file is not a TZif file");
  if (v1->version < '2') return read_version_1(reader, *v1);
  if (!reader.skip(data_size(*v1, 4))) return failed("its TZif file is truncated");

  const std::optional<Header> v2 = read_header(reader);
  if (!v2) {
    return failed(reader.left() < header_size ? "its TZif file is truncated" : "its TZif file has no second header");
  }
  if (data_size(*v2, 8) > reader.left()) return failed("its TZif file is truncated");
  TzifFile file;
  take_data(reader, *v2, 8, file);

  // footer = "\n" tz "\n", ending the file
  const std::size_t left = reader.left();
  if (left < 2) return failed("its TZif file is truncated (no footer)");
  const auto* footer = reinterpret_cast<const char*>(reader.here());
  if (footer[0] != '\n' || footer[left - 1] != '\n') return failed("its TZif file does not end with a footer");
  const std::string_view tz(footer + 1, left - 2);
  for (char c : tz) {
    if (c == '\n' || c == '\0') return failed("its TZif file does not end with a footer");
  }
  if (const char* problem = data_problem(file)) return failed(problem);
  file.tz = tz;
  return file;
}

}  // namespace scd
