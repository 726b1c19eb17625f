// The `kelp` program: `kelp build`, `kelp dump` and `kelp render`.
#include <cstdio>
#include <string>
#include <vector>

#include "host/BuildCommand.h"
#include "host/DumpCommand.h"
#include "host/Options.h"
#include "host/RenderCommand.h"

namespace {

int Usage(const char* command, const std::string& problem, const char* usage) {
  // Prints "kelp build: problem" or, with an empty command, "kelp: problem", then a blank line and
  // the usage text.
  std::fprintf(stderr, "kelp%s%s: %s\n\n%s", command[0] ? " " : "", command,
               problem.c_str(), usage);
  // Exit status 2 marks a usage error, apart from the 0 of help and version.
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Skips the program name; the first remaining word is the command and the rest go to that
  // command's parser.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage("", "no command given", kelp::MainUsage());
  const std::string command = args.front();
  args.erase(args.begin());
  if (command == "-h" || command == "--help" || command == "help") {
    std::fputs(kelp::MainUsage(), stdout);
    return 0;
  }
  if (command == "--version" || command == "-V") {
    std::fputs(kelp::VersionText(), stdout);
    return 0;
  }
  std::string problem;
  if (command == "build") {
    kelp::BuildOptions options;
    if (!kelp::ParseBuildOptions(args, &options, &problem)) {
      return Usage("build", problem, kelp::BuildUsage());
    }
    // Help is checked only after parsing succeeds, so a bad option given before --help still gives
    // a usage error.
    if (options.help) {
      std::fputs(kelp::BuildUsage(), stdout);
      return 0;
    }
    return kelp::RunBuild(options, stdout, stderr);
  }
  if (command == "dump") {
    kelp::DumpOptions options;
    if (!kelp::ParseDumpOptions(args, &options, &problem)) {
      return Usage("dump", problem, kelp::DumpUsage());
    }
    if (options.help) {
      std::fputs(kelp::DumpUsage(), stdout);
      return 0;
    }
    return kelp::RunDump(options, stdout, stderr);
  }
  // render receives the remaining arguments as they are rather than options parsed here.
  if (command == "render") return kelp::RenderMain(args, stdout, stderr);
  return Usage("", "unknown command \"" + command + "\"", kelp::MainUsage());
}
