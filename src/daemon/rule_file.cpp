#include "daemon/rule_file.hpp"

#include <algorithm>

#include "base/integer_text.hpp"

namespace scd {

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool is_name_character(char c) { return is_alpha(c) || is_digit(c) || c == '_'; }

bool is_name(std::string_view name) {
  return !name.empty() && !is_digit(name.front()) && std::ranges::all_of(name, is_name_character);
}

// Appends a quoted piece's characters from `at` (just past the quote) and
// goes past its closing quote. Within double quotes a backslash escapes
// ", \, ` and $, and joins an escaped line end to the next line.
void read_quoted(std::string_view text, std::size_t& at, char quote, std::string& value) {
  while (at < text.size() && text[at] != quote) {
    const bool escape = quote == '"' && text[at] == '\\' && at + 1 < text.size();
    if (escape && text[at + 1] == '\n') {
      at += 2;
      continue;
    }
    if (escape && std::string_view("\"\\`$").find(text[at + 1]) != std::string_view::npos) ++at;
    value += text[at++];
  }
  ++at;
}

// Reads one assignment's value from `at` (just past "=") to the end of its
// line, past the line's '\n'.
std::string read_value(std::string_view text, std::size_t& at) {
  std::string value;
  std::size_t kept = 0;  // the length without trailing blanks outside quotes
  while (at < text.size() && is_blank(text[at])) ++at;
  while (at < text.size() && text[at] != '\n') {
    const char c = text[at++];
    if (c == '\\') {
      if (at < text.size() && text[at] != '\n') value += text[at];
      ++at;  // an escaped line end joins the next line
      kept = value.size();
    } else if (c == '\'' || c == '"') {
      read_quoted(text, at, c, value);
      kept = value.size();
    } else {
      value += c;
      if (!is_blank(c)) kept = value.size();
    }
  }
  ++at;
  value.resize(kept);
  return value;
}

void skip_line(std::string_view text, std::size_t& at, bool comment) {
  while (at < text.size() && text[at] != '\n') {
    // A comment's escaped line end goes on into the next line.
    if (comment && text[at] == '\\' && at + 1 < text.size()) ++at;
    ++at;
  }
  ++at;
}
}  // namespace

std::map<std::string, std::string, std::less<>> read_environment_file(std::string_view text) {
  std::map<std::string, std::string, std::less<>> values;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (is_blank(text[at]) || text[at] == '\n')) ++at;
    if (at >= text.size()) break;
    if (text[at] == '#' || text[at] == ';') {
      skip_line(text, at, true);
      continue;
    }
    const std::size_t name_start = at;
    while (at < text.size() && text[at] != '=' && text[at] != '\n') ++at;
    if (at >= text.size() || text[at] == '\n') {
      ++at;  // no "=": no assignment
      continue;
    }
    std::string_view name = text.substr(name_start, at - name_start);
    while (!name.empty() && is_blank(name.back())) name.remove_suffix(1);
    ++at;
    std::string value = read_value(text, at);
    if (is_name(name)) values.insert_or_assign(std::string(name), std::move(value));
  }
  return values;
}

}  // namespace scd
