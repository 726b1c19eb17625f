// `kelp render`: draws pages of a KLB file as the device would show them
// (through the renderer library, src/render/) and writes them as PNG files.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace kelp {

struct RenderCommandOptions {
  std::string file;     // the KLB file
  std::string page;     // --page NAME; empty: the first page
  std::string output;   // -o FILE.png
  std::string allDir;   // --all DIR
  int width = 0;        // --width; 0: the file's content width
  int scale = 2;        // --scale
  bool titleBar = true; // --no-title clears it
  bool help = false;
};

// Parses the arguments after "render". False with a message on a mistake.
bool ParseRenderOptions(const std::vector<std::string>& args,
                        RenderCommandOptions* out, std::string* error);
const char* RenderUsage();

// Runs the command; returns the exit status: 0, or 1 when the file cannot
// be read, a page cannot be drawn or a PNG cannot be written (each reported
// on `err`). Warnings (such as a missing image) go to `err` too.
int RunRender(const RenderCommandOptions& options, std::FILE* out,
              std::FILE* err);

// The whole command as the `kelp` program calls it: parses, prints the
// usage on a mistake (status 2) or on --help (status 0), and runs.
int RenderMain(const std::vector<std::string>& args, std::FILE* out,
               std::FILE* err);

}  // namespace kelp
