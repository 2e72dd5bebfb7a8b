#include "tzrule/text_refusal.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/integer_text.hpp"
#include "tzrule/posix/posix_tz_grammar.hpp"
#include "tzrule/rule_grammar.hpp"
#include "tzrule/time_zone_rule.hpp"
#include "tzrule/zone/tzif_reader.hpp"
#include "tzrule/zone/zone_reader.hpp"
#include "tzrule/zone/zone_suggestions.hpp"

namespace scd {

namespace {
constexpr std::int32_t largest_native_hours = 99;
constexpr std::int64_t largest_offset_part = 9'999;  // past it an offset is offered as written
constexpr int rule_items = 9;
constexpr std::size_t zones_offered = 3;
constexpr std::size_t rules_offered = 2;

// The three forms, as a text that is no rule is offered them; the native
// form's example is the built-in rule.
std::string three_forms() {
  return std::string(
             "write a zone name (Europe/Berlin), a POSIX string (CET-1CEST,M3.5.0,M10.5.0/3) or the native "
             "form (") +
         default_rule_text + ")";
}

RuleFailure not_a_rule(const char* quoted) {
  return RuleFailure::formatted("%s: not a rule; %s", quoted, three_forms().c_str());
}

// A word that names no zone: the zones it may mean, else the three forms.
RuleFailure word_refusal(std::string_view word, const char* quoted, ZoneSource& zones) {
  WordMeaning meaning = meaning_of_word(word, zones, zones_offered);
  if (!meaning.zone_in_folder.empty()) {
    return RuleFailure::formatted("%s: a folder of zones; write a zone's full name, such as %s", quoted,
                                  meaning.zone_in_folder.c_str());
  }
  if (meaning.zones.empty()) return not_a_rule(quoted);
  const char* one_of = meaning.zones.size() == 1 ? "" : "one of ";
  return RuleFailure::formatted("%s: no zone has this name; write %s%s", quoted, one_of,
                                zone_list(std::move(meaning.zones), zones_offered).c_str());
}

// Whether `name` names a zone's file: the text to write for a zone name
// followed by a comma (Europe/Paris,).
bool names_zone_file(std::string_view name, ZoneSource& zones) {
  if (zone_name_problem(name)) return false;
  const ZoneFile file = zones.zone_file(name);
  return file.failure == nullptr && !read_tzif_file(file.bytes).failure;
}

bool is_control(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// A text of neither shape: a zone name before a comma, a word that may mean
// a zone, the native text before a control character (EST5EDT\x1b[31mRED),
// else the three forms.
RuleFailure shapeless_refusal(std::string_view text, const TextForm& form, const char* quoted, ZoneSource& zones) {
  const std::string_view zone = form.zone_part;
  if (form.has_comma && names_zone_file(zone, zones)) {
    return RuleFailure::formatted("%s: a zone name takes no rule items; write %s", quoted, as_rule_text(zone).c_str());
  }
  if (form.has_comma && !zone_name_problem(zone)) return word_refusal(zone, quoted, zones);
  std::size_t at = 0;
  while (at < text.size() && !is_control(text[at])) ++at;
  if (at == text.size()) return not_a_rule(quoted);
  const std::string_view before = text.substr(0, at);
  if (!before.empty() && before.find(',') == std::string_view::npos &&
      text_form_of(before).shape == TextShape::native) {
    char offer[96];
    return RuleFailure::formatted("%s: a control character at position %zu; names hold letters only: write %s", quoted,
                                  at + 1, quote_for_message(before, offer).data());
  }
  return RuleFailure::formatted("%s: not a rule (a control character at position %zu); %s", quoted, at + 1,
                                three_forms().c_str());
}

// An offset of the POSIX shape (rule_grammar.hpp) as hours, minutes and
// seconds; four or three digits without a colon are hhmm, as GNU writes
// them (-1100, 0300), when their minutes are under 60.
struct OffsetParts {
  HmsText hms;
  bool hhmm = false;
};

std::optional<OffsetParts> offset_parts(std::string_view offset) {
  TextCursor cursor(offset);
  const std::optional<HmsText> hms = read_offset(cursor);
  if (!hms || !cursor.at_end() || std::max({hms->hours, hms->minutes, hms->seconds}) > largest_offset_part) {
    return std::nullopt;
  }
  OffsetParts parts{*hms};
  if ((hms->hour_digits == 3 || hms->hour_digits == 4) && !hms->has_colon && hms->hours % 100 < 60) {
    parts.hms.minutes = hms->hours % 100;
    parts.hms.hours = hms->hours / 100;
    parts.hhmm = true;
  }
  return parts;
}

std::string two_digits(std::int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// The offset as the POSIX grammar reads it: hhmm written hh:mm.
std::string posix_offset_text(std::string_view offset) {
  const std::optional<OffsetParts> parts = offset_parts(offset);
  if (!parts || !parts->hhmm) return std::string(offset);
  const std::string sign = offset.front() == '+' || offset.front() == '-' ? std::string(1, offset.front()) : "";
  return sign + two_digits(parts->hms.hours) + ":" + two_digits(parts->hms.minutes);
}

// The zone part as the POSIX grammar reads it (WGT0300WGST as WGT03:00WGST).
std::string posix_zone_text(const PosixZoneText& zone) {
  std::string text = std::string(zone.std_name) + posix_offset_text(zone.std_offset) + std::string(zone.dst_name);
  if (!zone.dst_offset.empty()) text += posix_offset_text(zone.dst_offset);
  return text;
}

std::int64_t seconds_west(const OffsetParts& parts) {
  const HmsText& hms = parts.hms;
  const std::int64_t seconds = hms.hours * 3600 + hms.minutes * 60 + hms.seconds;
  return hms.negative ? -seconds : seconds;
}

// The native reading of a POSIX zone part, when it has one: names of three
// letters, the offset [+|-]h[h][:mm], no daylight offset but the one an hour
// east (the shift is the ninth item). CET-1CEST gives CET-1CES.
std::optional<std::string> native_zone_text(const PosixZoneText& zone) {
  if (zone.dst_name.empty() || zone.std_name.front() == '<' || zone.dst_name.front() == '<') return std::nullopt;
  const std::optional<OffsetParts> standard = offset_parts(zone.std_offset);
  if (!standard || standard->hms.seconds != 0 || standard->hms.minutes > 59 ||
      standard->hms.hours > largest_native_hours) {
    return std::nullopt;
  }
  if (!zone.dst_offset.empty()) {
    const std::optional<OffsetParts> daylight = offset_parts(zone.dst_offset);
    if (!daylight || seconds_west(*daylight) != seconds_west(*standard) - 3600) return std::nullopt;
  }
  std::string text(zone.std_name.substr(0, native_name_length));
  if (zone.std_offset.front() == '+' || zone.std_offset.front() == '-') text += zone.std_offset.front();
  text += std::to_string(standard->hms.hours);
  if (standard->hms.minutes != 0) text += ":" + two_digits(standard->hms.minutes);
  return text + std::string(zone.dst_name.substr(0, native_name_length));
}

// The first nine items: the native form looks at no more.
std::string_view nine_items(std::string_view items) {
  std::size_t end = 0;
  for (int item = 0; item < rule_items && end != std::string_view::npos; ++item) {
    end = items.find(',', item == 0 ? 0 : end + 1);
  }
  return items.substr(0, end);
}

// A POSIX string with daylight saving but no dates: the full strings the
// zones write for it.
RuleFailure dateless_refusal(std::string_view text, const TextForm& form, const char* quoted, ZoneSource& zones) {
  const std::string head_text = posix_zone_text(form.posix_zone);
  PosixTz head;
  RuleFailure failure;
  if (RuleFailure grammar = read_posix_tz_grammar(head_text, head)) {
    // An offset out of range, at its place in the text as written.
    PosixTz unused;
    failure = read_posix_tz_grammar(text, unused);
    if (!failure) failure = grammar;
  } else {
    char head_quoted[96];
    quote_for_message(head_text, head_quoted);
    const std::vector<RuleOfZones> rules = rules_completing(head, zones);
    if (rules.empty()) {
      failure = RuleFailure::formatted(
          "has no dates for daylight-saving time; write them after it, as in "
          "%s,M3.5.0,M10.5.0/3 (month, week 1 to 5, weekday, time of each change)",
          head_quoted);
    } else {
      std::string offers;
      for (std::size_t i = 0; i < rules.size() && i < rules_offered; ++i) {
        if (i != 0) offers += "; or ";
        offers += rules[i].rule + " (the rule of " + zone_list(rules[i].zones, zones_offered) + ")";
      }
      failure = RuleFailure::formatted("has no dates for daylight-saving time; write %s", offers.c_str());
    }
  }
  failure.name_subject("POSIX rule \"%s\"", quoted);
  return failure;
}

// A POSIX zone part before native rule items: the native reading, with its
// names of three letters, when there is one.
RuleFailure items_refusal(const TextForm& form, const char* quoted) {
  RuleFailure failure;
  if (form.posix_zone.dst_name.empty()) {
    failure = RuleFailure::formatted(
        "names no daylight-saving time before its rule items; native items follow two names of three letters with "
        "the offset between them, as in AAA-1:30BBB,3,-1,0,3600,10,-1,0,7200,3600");
  } else if (const std::optional<std::string> zone = native_zone_text(form.posix_zone)) {
    char offer[96];
    quote_for_message(*zone + "," + std::string(nine_items(form.items)), offer);
    failure = RuleFailure::formatted(
        "native items follow names of three letters and an offset [+|-]h[h][:mm]; write %s", offer);
  } else {
    failure = RuleFailure::formatted(
        "native items follow names of three letters and an offset [+|-]h[h][:mm], as in AAA-1:30BBB,3,-1,0,3600; a "
        "POSIX string writes dates instead, as in CET-1CEST,M3.5.0,M10.5.0/3");
  }
  failure.name_subject("%s", quoted);
  return failure;
}
}  // namespace

RuleFailure refusal_of_option(std::string_view text) {
  char quoted[96];
  quote_for_message(text, quoted);
  return RuleFailure::formatted("%s: no such option; a rule text does not begin with \"-\"", quoted);
}

RuleFailure refusal_of_text(std::string_view text, const TextForm& form, ZoneSource& zones) {
  if (form.shape == TextShape::word && is_six_capitals(text)) return {};
  char quoted[96];
  quote_for_message(text, quoted);
  switch (form.shape) {
    case TextShape::option: return refusal_of_option(text);
    case TextShape::word: return word_refusal(text, quoted, zones);
    case TextShape::posix_standard_time:
      return RuleFailure::formatted("%s: a POSIX string without daylight saving: nothing to do", quoted);
    case TextShape::posix_without_dates: return dateless_refusal(text, form, quoted, zones);
    case TextShape::posix_zone_before_items: return items_refusal(form, quoted);
    case TextShape::no_rule: return shapeless_refusal(text, form, quoted, zones);
    case TextShape::zone_name:
    case TextShape::posix_string:
    case TextShape::native: break;
  }
  return {};
}

}  // namespace scd
