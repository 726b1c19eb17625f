// Command-line helpers shared by the `kelp` commands: recognising an option
// given as "--opt" or "--opt=VALUE", and reading its value.
#pragma once

#include <string>
#include <vector>

namespace kelp {

// True when arg is `option`, or a long option written "--opt=VALUE".
inline bool OptionIs(const std::string& arg, const char* option) {
  const std::string o = option;
  return arg == o || (arg.size() > o.size() && arg.compare(0, o.size(), o) == 0 &&
                      arg[o.size()] == '=' && o.size() > 2);
}

// Reads the value of an option that takes one ("-o FILE", "--opt VALUE" or
// "--opt=VALUE"), advancing *i past a separate value. False, with a message
// in *error, when the value is missing or empty.
inline bool OptionValue(const std::vector<std::string>& args, size_t* i,
                        const std::string& option, std::string* value,
                        std::string* error) {
  const std::string& arg = args[*i];
  const size_t eq = arg.find('=');
  if (eq != std::string::npos && arg.compare(0, eq, option) == 0) {
    *value = arg.substr(eq + 1);
  } else if (*i + 1 < args.size()) {
    *value = args[++*i];
  } else {
    value->clear();
  }
  if (value->empty()) {
    *error = option + " needs a value";
    return false;
  }
  return true;
}

}  // namespace kelp
