#pragma once
// RuleFailure: why a rule text cannot serve. Every reader returns one, and
// refuse_rule alone raises an unusable rule (status 2) with it, as the one
// line "<subject>: <reason>[ at position <position>][: <system reason>]":
//
//   rule item 3 (START_DAY) at position 13: "x" is not a whole number
//   POSIX rule "CET-1CEST,J0,M10.5.0": a Julian date Jn must have n 1 to 365 at position 11
//   zone "Foo/Bar": unknown zone
//   zone "Asia/Tokyo": keeps no daylight-saving time (its rule is "JST-9")
//   the rule text is longer than 32767 characters                (no subject)
//
// A reader deep inside a form gives the reason (and the position in its
// text); the reader of the whole form names the subject.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace scd {

struct RuleFailure {
  // No failure.
  RuleFailure() = default;
  // A reason that is a fixed text, such as "unknown zone".
  RuleFailure(const char* fixed_reason, std::size_t at = 0, int errno_value = 0);

  // A reason written from pieces, printf-style.
  static RuleFailure formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // Names what is refused, printf-style: `rule item 3 (START_DAY) at position 13`.
  void name_subject(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Names what is refused by its kind and its text, quoted as
  // quote_for_message does: `zone "Foo/Bar"`, `POSIX rule "CET-1CEST,J60,M10.5.0"`.
  void name_quoted_subject(const char* kind, std::string_view text);

  explicit operator bool() const { return reason[0] != '\0'; }

  std::array<char, 128> subject{};  // what is refused, quoted; may be empty
  std::array<char, 256> reason{};   // why; empty when there is no failure
  std::size_t position = 0;         // from 1, in the POSIX string the reason concerns; 0 when none
  int system_errno = 0;             // the system's reason for a zone file that cannot be read; 0 when none
};

// The one place where a rule text is refused: raises an unusable rule
// (status 2) with the failure's one-line message, after "in <source>: " when
// a source is named.
[[noreturn]] void refuse_rule(const RuleFailure& failure, const char* source = nullptr);

// What a refusal begins with to say where the rule text came from: "in TZ: "
// for the source "TZ", nothing for no source (nullptr).
std::string source_prefix(const char* source);

// A short form of `text` fit for a one-line message: unprintable bytes,
// quotes and backslashes as \xNN, and "..." where it is cut (at most 95
// characters).
std::string_view quote_for_message(std::string_view text, char (&buffer)[96]);

}  // namespace scd
