// Finding files that differ only in case, and pointing links at aliases.
#include "site/CaseAliases.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "site/SiteResolver.h"

namespace kelp {
namespace {

// Characters that can end a path inside an attribute value: a closing quote, the start of a
// fragment or query, the tag's end, or the whitespace that ends an unquoted value.
bool IsValueEnd(char c) {
  return c == '"' || c == '\'' || c == '#' || c == '?' || c == '>' ||
         c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// "a/./b/../c" relative to `folder`, or "/site/a/b" from the root,
// lexically; "" when it climbs out or is not a path inside the site.
std::string Resolve(std::string_view folder, std::string_view value) {
  // A target from the site's root, as the page is written for the encoder.
  if (value.size() > kNeutralRoot.size() && value.starts_with(kNeutralRoot) &&
      value[kNeutralRoot.size()] == '/') {
    // A path from the site's root ignores the page's folder; the prefix and its '/' are dropped,
    // so only the part after them is resolved.
    folder = "";
    value.remove_prefix(kNeutralRoot.size() + 1);
  }
  // Absolute paths, and any value with ':' such as a scheme, are not files of the site.
  if (value.empty() || value[0] == '/' || value.find(':') != std::string_view::npos) {
    return "";
  }
  std::vector<std::string> parts;
  // The folder is joined without a separator, so it must be empty or end in '/', as Scan's folders
  // do.
  const std::string whole = std::string(folder) + std::string(value);
  size_t start = 0;
  // Using '<=' visits the part after the last '/'. For example, folder "docs/" and "../faq.html"
  // give parts "docs", then ".." pops it, then "faq.html", so the result is "faq.html". With an
  // empty folder, "../x" returns "".
  while (start <= whole.size()) {
    size_t end = whole.find('/', start);
    if (end == std::string::npos) end = whole.size();
    const std::string part = whole.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return "";
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

}  // namespace

// Walks the tree depth first with a stack of folders, each ending in '/'. kMaxEntries caps the
// entries over the whole walk, not per folder.
void CaseAliases::Scan(const std::string& root) {
  size_t entries = 0;
  std::vector<std::string> folders = {""};
  while (!folders.empty() && entries < kMaxEntries) {
    const std::string folder = folders.back();
    folders.pop_back();
    DIR* dir = opendir((root + "/" + folder).c_str());
    if (dir == nullptr) continue;
    std::map<std::string, std::vector<std::string>> byFolded;
    while (const dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      if (name == "." || name == ".." || ++entries > kMaxEntries) continue;
      struct stat st;
      const std::string path = folder + name;
      // lstat does not follow symbolic links, so a link to a folder is grouped as a file and never
      // descended into.
      if (lstat((root + "/" + path).c_str(), &st) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        folders.push_back(path + "/");
      } else {
        byFolded[FoldedName(name)].push_back(name);
      }
    }
    closedir(dir);
    for (auto& [folded, names] : byFolded) {
      if (names.size() < 2) continue;
      // After sorting, names[0] keeps its own name and each later name gets an alias. The stem and
      // extension of that alias are both taken from names[0].
      std::sort(names.begin(), names.end());
      const size_t dot = names[0].find_last_of('.');
      // A name whose only dot comes first, such as ".htaccess", has no extension, so the whole
      // name is the stem.
      const std::string stem = dot == std::string::npos || dot == 0 ? names[0] : names[0].substr(0, dot);
      const std::string ext = dot == std::string::npos || dot == 0 ? "" : names[0].substr(dot);
      for (size_t i = 1; i < names.size(); ++i) {
        // The second name gets ".case2", the third ".case3", and so on.
        std::string alias = FoldedName(stem) + ".case" + std::to_string(i + 1) + FoldedName(ext);
        while (byFolded.count(FoldedName(alias)) != 0) alias = "_" + alias;
        // byFile_ maps the real path to the name and its alias, byAlias_ maps the folded alias
        // path back to the file, and byName_ lists the paths of each bare name for Rewrite.
        byFile_[folder + names[i]] = {names[i], alias};
        byAlias_[FoldedName(folder + alias)] = folder + names[i];
        byName_[names[i]].push_back(folder + names[i]);
      }
    }
  }
}

const std::string* CaseAliases::FileOf(std::string_view aliasPath) const {
  // The key is folded, so any case of the alias path finds the file; nullptr means no alias has
  // that path.
  const auto it = byAlias_.find(FoldedName(aliasPath));
  return it == byAlias_.end() ? nullptr : &it->second;
}

size_t CaseAliases::Rewrite(std::string_view pageFolder,
                            std::vector<uint8_t>* html) const {
  size_t rewritten = 0;
  std::string text(html->begin(), html->end());
  for (const auto& [name, files] : byName_) {
    // Each replacement changes the text's length, and the search continues from the next character
    // of the changed text.
    for (size_t at = text.find(name); at != std::string::npos;
         at = text.find(name, at + 1)) {
      // The name must end an attribute value's path: "x/faq.html#a".
      const size_t end = at + name.size();
      if (end < text.size() && !IsValueEnd(text[end])) continue;
      size_t begin = at;
      // Steps back to the start of the attribute value, at most 1024 characters.
      while (begin > 0 && text[begin - 1] != '"' && text[begin - 1] != '\'' &&
             text[begin - 1] != '=' && text[begin - 1] != ' ' &&
             text[begin - 1] != '<' && text[begin - 1] != '>' &&
             text[begin - 1] != '\n' && at - begin < 1024) {
        --begin;
      }
      // The value must follow a quote or '='; otherwise the name is page text, not a link.
      if (begin == 0 || (text[begin - 1] != '"' && text[begin - 1] != '\'' &&
                         text[begin - 1] != '=')) {
        continue;
      }
      const std::string path = Resolve(pageFolder, std::string_view(text).substr(begin, end - begin));
      const auto file = byFile_.find(path);
      // The link is rewritten only when it resolves to a file of this very name that has an alias.
      if (file == byFile_.end() || file->second.name != name) continue;
      text.replace(at, name.size(), file->second.alias);
      ++rewritten;
    }
  }
  // The page is copied back only when something changed.
  if (rewritten > 0) html->assign(text.begin(), text.end());
  return rewritten;
}

}  // namespace kelp
