#pragma once
// Small TZif files for the tests: tzif_file, one local time type and no
// transition (so that its footer holds throughout), as many leap-second
// records as asked for (none by default), and the footer; tzif_zone, the types and transitions of a zone that changes
// its offset; write_file, to put them in a zoneinfo directory.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace scd::test {

inline void put_be(std::vector<unsigned char>& out, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// header = "TZif" version reserved(15) isutcnt isstdcnt leapcnt timecnt typecnt charcnt
inline void put_header(std::vector<unsigned char>& out, unsigned char version, std::uint32_t timecnt = 0,
                       std::uint32_t leapcnt = 0, std::uint32_t typecnt = 1) {
  out.insert(out.end(), {'T', 'Z', 'i', 'f', version});
  out.insert(out.end(), 15, 0);
  for (std::uint32_t count : {0u, 0u, leapcnt, timecnt, typecnt, 4u}) put_be(out, count, 4);
}

// data = one type (offset 0, no DST, abbreviation 0), "UTC\0",
//        leap records (occurrence: time_size bytes, correction: 4 bytes)
inline void put_data(std::vector<unsigned char>& out, int time_size, std::uint32_t leapcnt = 0) {
  put_be(out, 0, 4);
  out.push_back(0);
  out.push_back(0);
  out.insert(out.end(), {'U', 'T', 'C', 0});
  // One leap second every half year from 1972-07-01, as the tz database's right/ zones hold.
  for (std::uint32_t i = 0; i < leapcnt; ++i) {
    put_be(out, 78'796'800 + std::uint64_t{i} * 15'778'800, time_size);
    put_be(out, i + 1, 4);
  }
}

// A file of the version ('\0' for version 1, which has neither second part
// nor footer) ending with "\n" footer "\n", with `leapcnt` leap-second
// records in each data block.
inline std::vector<unsigned char> tzif_file(unsigned char version, const std::string& footer,
                                            std::uint32_t leapcnt = 0) {
  std::vector<unsigned char> out;
  put_header(out, version, 0, leapcnt);
  put_data(out, 4, leapcnt);
  if (version == 0) return out;
  put_header(out, version, 0, leapcnt);
  put_data(out, 8, leapcnt);
  out.push_back('\n');
  out.insert(out.end(), footer.begin(), footer.end());
  out.push_back('\n');
  return out;
}

// A local time type of a zone file: its UT offset (seconds east) and flag.
struct TzifType {
  std::int32_t offset;
  bool dst = false;
};

// A transition: its UT instant (POSIX seconds) and the type it leads to.
struct TzifTransition {
  std::int64_t ut;
  std::uint8_t type;
};

// A leap-second record: its occurrence and the correction from then on.
struct TzifLeap {
  std::int64_t occurrence;
  std::int32_t correction;
};

// One data block, header first: transition times and leap occurrences of
// `time_bytes` each (4 in version 1's block, 8 in the 64-bit one), each type
// named "ZZZ".
inline void put_data_block(std::vector<unsigned char>& out, unsigned char version, const std::vector<TzifType>& types,
                           const std::vector<TzifTransition>& transitions, const std::vector<TzifLeap>& leaps,
                           int time_bytes) {
  put_header(out, version, static_cast<std::uint32_t>(transitions.size()), static_cast<std::uint32_t>(leaps.size()),
             static_cast<std::uint32_t>(types.size()));
  for (const TzifTransition& t : transitions) put_be(out, static_cast<std::uint64_t>(t.ut), time_bytes);
  for (const TzifTransition& t : transitions) out.push_back(t.type);
  for (const TzifType& t : types) {
    put_be(out, static_cast<std::uint32_t>(t.offset), 4);
    out.push_back(t.dst ? 1 : 0);
    out.push_back(0);
  }
  out.insert(out.end(), {'Z', 'Z', 'Z', 0});
  for (const TzifLeap& leap : leaps) {
    put_be(out, static_cast<std::uint64_t>(leap.occurrence), time_bytes);
    put_be(out, static_cast<std::uint32_t>(leap.correction), 4);
  }
}

// A zone file of the version (2 by default) with the types and transitions
// in its 64-bit block (each type named "ZZZ"), ending with "\n" footer "\n";
// its version 1 block holds one type and nothing else.
inline std::vector<unsigned char> tzif_zone(const std::vector<TzifType>& types,
                                            const std::vector<TzifTransition>& transitions, const std::string& footer,
                                            const std::vector<TzifLeap>& leaps = {}, unsigned char version = '2') {
  std::vector<unsigned char> out;
  put_header(out, version, 0);
  out.insert(out.end(), {0, 0, 0, 0, 0, 0, 'Z', 'Z', 'Z', 0});

  put_data_block(out, version, types, transitions, leaps, 8);
  out.push_back('\n');
  out.insert(out.end(), footer.begin(), footer.end());
  out.push_back('\n');
  return out;
}

// A file of version 1 with those types and transitions, 4-byte times and
// leap-second records of 4 + 4 bytes: one data block, no footer.
inline std::vector<unsigned char> tzif_version_1(const std::vector<TzifType>& types,
                                                 const std::vector<TzifTransition>& transitions,
                                                 const std::vector<TzifLeap>& leaps = {}) {
  std::vector<unsigned char> out;
  put_data_block(out, 0, types, transitions, leaps, 4);
  return out;
}

// The version 1 block at the head of a file of a later version (zic's, with
// the transitions of 1901 to 2037), as a file of version 1 of its own.
inline std::vector<unsigned char> version_1_block(std::vector<unsigned char> bytes) {
  auto count = [&](int n) {
    const unsigned char* at = bytes.data() + 20 + 4 * n;
    return (std::size_t{at[0]} << 24) | (std::size_t{at[1]} << 16) | (std::size_t{at[2]} << 8) | at[3];
  };
  const std::size_t isut = count(0), isstd = count(1), leap = count(2), time = count(3), type = count(4);
  const std::size_t chars = count(5);
  bytes.resize(44 + time * 5 + type * 6 + chars + leap * 8 + isstd + isut);
  bytes[4] = 0;
  return bytes;
}

// Africa/Casablanca's Ramadan of 2027: +01, then +00 from 7 February, +01
// again from 14 March.
inline const std::vector<TzifType> casablanca_types = {{3600}, {0, true}};
constexpr std::int64_t ramadan_starts = 1'801'965'600;  // 2027-02-07 02:00:00 UT
constexpr std::int64_t ramadan_ends = 1'804'989'600;    // 2027-03-14 02:00:00 UT

// Writes a zone file, with the directories it lies in.
inline void write_file(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace scd::test
