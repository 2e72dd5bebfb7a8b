#pragma once
// The rule file (/etc/default/seasonal-clock-daemon) as the daemon's
// environment: the packaged unit passes it with EnvironmentFile=, the init
// script passes its TZ=, SCD_CATCH_UP= and SCD_CLOCK_KEEPS_LOCAL_TIME=
// lines. Read as systemd reads such a file; the last assignment of a name
// holds:
//
//   # a comment, and ; one               nothing
//   TZ=Europe/Berlin                     TZ "Europe/Berlin"
//   TZ="<-02>2<-01>,M3.5.0/-1,M10.5.0/0" TZ "<-02>2<-01>,M3.5.0/-1,M10.5.0/0"
//   SCD_CATCH_UP = 1                     SCD_CATCH_UP "1" (blanks around "=" and at the end dropped)
//   TZ='a b'  or  TZ=a\ b                TZ "a b"
//   a line without "="                   nothing
//
// A backslash keeps the next character (at a line's end it joins the next
// line); within double quotes only before ", \, ` and $.

#include <map>
#include <string>
#include <string_view>

namespace scd {

constexpr const char* default_rule_file = "/etc/default/seasonal-clock-daemon";

std::map<std::string, std::string, std::less<>> read_environment_file(std::string_view text);

}  // namespace scd
