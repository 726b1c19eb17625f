// A web site fetched over HTTP(S), as a resource source: what
// `kelp build http://…` reads. The library is given the site's URLs as
// resource names in local file mode; the fetcher answers whether a URL may
// be part of the site (its scope and limits) and supplies its bytes with
// the content type and charset the server declared.
#pragma once

#include <string>
#include <vector>

#include "KelpEncoder/Site.h"
#include "host/Options.h"
#include "host/fetch/HttpFetcher.h"

namespace kelp {

// The fetcher's settings for a build's options.
fetch::FetchOptions FetchOptionsFor(const BuildOptions& o);

class HttpSource : public SiteSource {
 public:
  explicit HttpSource(fetch::FetchOptions options) : fetcher_(std::move(options)) {}

  // Fetches the start page; *name gets its normalised URL, the name the
  // library is to encode it under. False with a message when the start
  // cannot be had.
  bool Start(const std::string& url, std::string* name,
             std::string* error) override;

  // Asks the fetcher, from the page being encoded. A name that several
  // URLs known only differing in case may stand for stops the build.
  void Judge(const SiteQuestion& q, SiteAnswer* answer) override;
  // The fetched bytes; a page comes with a BASE tag for its final URL, so
  // that its relative links resolve as a browser resolves them.
  bool Read(const std::string& name, SuppliedResource* out,
            std::string* error) override;
  void Release(const std::string& name) override;
  // The URLs that could not be fetched, with their HTTP status first when
  // there was one.
  std::vector<Problem> Failures() override;

  fetch::HttpFetcher& fetcher() { return fetcher_; }

 private:
  fetch::HttpFetcher fetcher_;
};

}  // namespace kelp
