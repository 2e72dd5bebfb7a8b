#pragma once
// The plan as one JSON document, written as the plan is made (see the
// manual page for its fields):
//
//   {
//     "text": "EST5EDT,4,1,0,3600,10,-1,0,7200,3600", "form": "native",
//     "rule": {"STD_NAME": "EST", ... "SHIFT": 3600},
//     "passes": [
//       {"now": "1996-01-15 09:30:00.250", "transition": "start",
//        "instant": "1996-04-07 01:00:00", "wait_seconds": 7140600, ...}
//     ],
//     "error": {"exit_status": 12, "message": "..."}      (when the daemon would end)
//   }

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "plan/json_writer.hpp"
#include "plan/plan_format.hpp"
#include "plan/plan_run.hpp"

namespace scd {

// A pass is a few hundred bytes of fixed layout. It is written in place, at
// a pointer into room the stream has made, so that room is checked once for
// the whole pass, not for each piece.
class PassWriter {
 public:
  static constexpr std::size_t longest_number = 20;  // "-9223372036854775808"

  explicit PassWriter(OutputStream& out) : out_(out) {}
  void begin(std::size_t room) { start_ = at_ = out_.room(room); }
  void end() { out_.wrote(static_cast<std::size_t>(at_ - start_)); }

  template <std::size_t Size>
  void text(const char (&literal)[Size]) {
    std::memcpy(at_, literal, Size - 1);
    at_ += Size - 1;
  }
  void number(std::int64_t value) { at_ = std::to_chars(at_, at_ + longest_number, value).ptr; }
  void wall_time(WallTime time, bool milliseconds) {
    *at_++ = '"';
    at_ = write_wall_time(at_, time, milliseconds);
    *at_++ = '"';
  }

 private:
  OutputStream& out_;
  char* start_ = nullptr;
  char* at_ = nullptr;
};

class PlanJson final : public PlanSink {
 public:
  // `with_passes`: the "passes" array is written even when it stays empty.
  PlanJson(OutputStream& out, bool with_passes) : out_(out), json_(out), pass_writer_(out), with_passes_(with_passes) {}

  void rule_read(const RuleRead& read) override;
  void pass_made(const PlannedPass& pass) override;
  void plan_ended(const ProgramEnd* end) override;

 private:
  void begin();  // the document's opening brace, once

  OutputStream& out_;
  JsonWriter json_;
  PassWriter pass_writer_;
  // Room for a pass: the keys (under 200 bytes), at most five times and five
  // numbers (sleep_ms holds one) of at most 32 bytes each.
  static constexpr std::size_t pass_room = 512;
  bool begun_ = false;
  bool with_passes_;
  bool passes_open_ = false;
  bool any_pass_ = false;
};

// A kept plan as one document.
std::string plan_json(const Plan& plan, bool with_passes);

}  // namespace scd
