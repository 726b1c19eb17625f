// `kelp build` over the site encoder: the command's options as the
// encoder's, the web as the source when the start is a URL, and what the
// build did told on the terminal, in the report file and in the KLB file.
#include "host/BuildCommand.h"

#include <chrono>
#include <memory>
#include <string>

#include "KelpEncoder/Site.h"
#include "host/HttpSource.h"
#include "host/Report.h"
#include "klb/Quote.h"
#include "site/OutputFile.h"
#include "site/Problems.h"

namespace kelp {
namespace {

// Maps BuildOptions onto SiteOptions one field at a time; an option added to BuildOptions has no
// effect on the encoder until it is copied here.
SiteOptions SiteOptionsFor(const BuildOptions& o) {
  SiteOptions s;
  s.strict = o.strict;
  s.url = o.url;
  s.root = o.root;
  s.output = o.output;
  s.writeOutput = false;  // written here, once the report allows it
  s.name = o.name;
  s.compress = o.compress;
  // The encoder is told whether to keep images, while the command says whether to drop them, hence
  // the negation.
  s.images = !o.noImages;
  s.allLinksRemote = o.allLinksRemote;
  s.fit = o.fit;
  s.contentWidth = o.contentWidth;
  s.screenHeight = o.screenHeight;
  s.maxDepth = o.maxDepth;
  s.excludes = o.excludes;
  return s;
}

// The build's progress on the terminal, and each resource under -v.
class Terminal : public SiteObserver {
 public:
  // Progress draws on err, so the progress line stays apart from the verbose listing and the
  // summary, which go to out.
  Terminal(bool verbose, std::FILE* out, std::FILE* err)
      : verbose_(verbose), out_(out), err_(err), progress_(err) {}

  kelp::Progress& progress() { return progress_; }

  // Called once per encoded resource and silent unless verbose; the progress line is cleared first
  // so the listing does not land on top of it.
  void Encoded(const ResourceReport& r, const klb::KlbPageInfo& info) override {
    if (!verbose_) return;
    progress_.Clear();
    std::fprintf(out_, "  %s (%s, %s)\n", klb::SafeText(r.name).c_str(), r.source.c_str(),
                 HumanSize(r.rawSize).c_str());
    if (!r.change.empty()) std::fprintf(out_, "    image: %s\n", r.change.c_str());
    // Indexed by the note's command: 1 http-equiv, 2 platform, 3 redirect; 0 has no name.
    static constexpr const char* kNoteNames[] = {"", "http-equiv", "platform",
                                                 "redirect"};
    for (const klb::KlbNote& n : info.notes) {
      std::string text = n.text;
      const size_t lf = text.find('\n');
      // For an http-equiv note only the first newline becomes " = ", so text "a\nb" prints as "a =
      // b"; other notes print unchanged apart from escaping.
      if (n.command == 1 && lf != std::string::npos) text.replace(lf, 1, " = ");
      std::fprintf(out_, "    %s: %s\n", kNoteNames[n.command], klb::SafeText(text).c_str());
    }
    if (!info.links.empty() || !info.forms.empty()) {
      std::fprintf(out_, "    %zu external links, %zu forms\n", info.links.size(),
                   info.forms.size());
    }
  }
  void Progress(size_t done, size_t queued, uint64_t bytesIn,
                uint64_t bytesOut) override {
    progress_.Update(done, queued, bytesIn, bytesOut);
  }
  // Clears the progress line first so the message starts on a line of its own; control characters
  // in the message are escaped.
  void Warning(const std::string& message) override {
    progress_.Clear();
    std::fprintf(err_, "kelp: warning: %s\n", klb::EscapeControls(message).c_str());
  }
  // Returns 1 so that callers can return it directly as the exit status.
  int Fail(const std::string& message) {
    progress_.Clear();
    std::fprintf(err_, "kelp: error: %s\n", klb::EscapeControls(message).c_str());
    return 1;
  }

 private:
  bool verbose_;
  std::FILE* out_;
  std::FILE* err_;
  kelp::Progress progress_;
};

}  // namespace

int RunBuild(const BuildOptions& o, std::FILE* out, std::FILE* err) {
  // Taken before the build, so the reported seconds cover fetching and encoding but not the report
  // or the file write.
  const auto started = std::chrono::steady_clock::now();
  Terminal terminal(o.verbose, out, err);
  const SiteOptions options = SiteOptionsFor(o);
  SiteResult site;
  // When Fetching() holds, the site is read through an HttpSource whose fetch progress feeds the
  // same terminal line; otherwise BuildSite reads the local start directly.
  if (o.Fetching()) {
    HttpSource http(FetchOptionsFor(o));
    // The callback captures terminal by reference; terminal outlives http, which is destroyed at
    // the end of this block.
    http.fetcher().OnProgress([&terminal](const fetch::FetchProgress& p) {
      terminal.progress().Fetched(p.fetched, p.queued, p.bytes, p.errors);
    });
    site = BuildSite(http, o.start, options, &terminal);
  } else {
    site = BuildSite(o.start, options, &terminal);
  }
  // A failed build writes neither the report nor the KLB file.
  if (!site.ok()) return terminal.Fail(site.message);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ProblemLog log;
  for (const Problem& p : site.problems) log.Add(p);
  std::string error;
  // The report is written before the warnings check, so it exists even when --fail-on-warnings
  // keeps the KLB from being written.
  if (!o.report.empty() && !log.WriteReport(o.report, &error)) {
    return terminal.Fail(error);
  }
  // The line is erased before the problem list and summary so they do not share a line with it.
  terminal.progress().Clear();
  if (o.verbose) log.PrintList(out);
  // Nothing of the KLB reaches the disk on this path, since the encoder was told not to write it.
  if (o.failOnWarnings && log.Warnings() > 0) {
    log.PrintSummary(out);
    return terminal.Fail(std::to_string(log.Warnings()) +
                         " warnings and --fail-on-warnings: " + o.output +
                         " is not written");
  }
  // Written only now and atomically, so any earlier failure leaves a previous file at o.output as
  // it was.
  if (!WriteFileAtomically(o.output, site.klb, &error)) return terminal.Fail(error);
  PrintSummary(out, o.output, site.name, site.resources, site.klb.size(), seconds);
  log.PrintSummary(out);
  return 0;
}

}  // namespace kelp
