// A small host of the KelpEncoder library: encodes the site of a start page
// into a KLB file with the site encoder, the way `kelp build` does by
// default (forgiving: what the site gets wrong is listed, not fatal).
//
//   site_to_klb START.html OUTPUT.klb
#include <cstdio>

#include <KelpEncoder/Site.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: site_to_klb START.html OUTPUT.klb\n");
    return 2;
  }
  kelp::SiteOptions options;
  options.output = argv[2];  // written when the build succeeds
  const kelp::SiteResult site = kelp::BuildSite(argv[1], options);
  for (const kelp::Problem& p : site.problems) {
    std::fprintf(stderr, "%s:%u: %s (%s)\n", p.file.c_str(), p.line,
                 p.target.c_str(), p.why.c_str());
  }
  if (!site.ok()) {
    std::fprintf(stderr, "site_to_klb: %s\n", site.message.c_str());
    return 1;
  }
  std::printf("%s: %zu resources, %zu bytes\n", argv[2], site.resources.size(),
              site.klb.size());
  return 0;
}
