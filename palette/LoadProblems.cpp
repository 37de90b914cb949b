#include "palette/LoadProblems.h"

#include "platform/Types.h"
#include "platform/Unicode.h"

namespace palette {

namespace {

std::u16string Number(std::size_t n) { return platform::FromUtf8(std::to_string(n)); }

// One line never grows wider than a box should be.
std::u16string Line(const std::u16string& text) {
  constexpr std::size_t kMax = 120;
  if (text.size() <= kMax) return text;
  std::size_t cut = kMax - 3;
  if (platform::IsHighSurrogate(text[cut - 1])) --cut;
  std::u16string line = text.substr(0, cut);
  line += u"...";
  return line;
}

}  // namespace

std::u16string ShortPath(const std::u16string& path, std::size_t max) {
  if (path.size() <= max) return path;
  // Keep the root ("C:\" or "\\server\share\") and as many of the last folders as fit.
  std::size_t root = path.find(u'\\');
  if (path.rfind(u"\\\\", 0) == 0) {
    root = path.find(u'\\', 2);
    if (root != std::u16string::npos) root = path.find(u'\\', root + 1);
  }
  if (root == std::u16string::npos) root = 0;
  std::u16string head = path.substr(0, root + 1);
  head += u"...";
  std::size_t tail = path.size();
  // Walk back over the trailing separator first, then folder by folder.
  std::size_t from = path.size() >= 2 ? path.size() - 2 : 0;
  for (;;) {
    const std::size_t slash = path.rfind(u'\\', from);
    if (slash == std::u16string::npos || slash <= root) break;
    if (head.size() + (path.size() - slash) > max) break;
    tail = slash;
    if (slash == 0) break;
    from = slash - 1;
  }
  if (tail == path.size()) {
    std::u16string cut = path.substr(0, max - 3);
    cut += u"...";
    return cut;
  }
  head += path.substr(tail);
  return head;
}

void LoadProblems::RecordShortage(std::size_t records, std::size_t needed) {
  shortage_ = true;
  records_ = records;
  needed_ = needed;
}

void LoadProblems::Unreadable(const std::u16string& name, const std::u16string& reason) {
  std::u16string line = name;
  line += u": ";
  line += reason;
  unreadable_.push_back(std::move(line));
}

void LoadProblems::Add(std::u16string sentence) { notes_.push_back(std::move(sentence)); }

std::u16string LoadProblems::Text() const {
  // Built by appending: GCC 12 warns falsely (-Wrestrict) about "literal" + string here.
  std::u16string out = u"The smiley set in ";
  out += ShortPath(folder_, kMaxPath);
  out += u" could not be loaded completely.\n";
  // The counts first: they say how much of the palette is missing.
  if (shortage_) {
    out += u"\nConfiguration.ini has records for only ";
    out += Number(records_);
    out += u" of ";
    out += Number(needed_);
    out += u" pictures.";
  }
  if (!unreadable_.empty()) {
    out += u"\n";
    out += Number(unreadable_.size());
    out += unreadable_.size() == 1 ? u" picture could not be read." : u" pictures could not be read.";
  }
  std::vector<std::u16string> details = notes_;
  details.insert(details.end(), unreadable_.begin(), unreadable_.end());
  if (!details.empty() && (shortage_ || !unreadable_.empty())) out += u"\n";
  const std::size_t shown = details.size() <= kMaxDetails ? details.size() : kMaxDetails - 1;
  for (std::size_t i = 0; i < shown; ++i) {
    out += u"\n";
    out += Line(details[i]);
  }
  if (shown < details.size()) {
    out += u"\n... and ";
    out += Number(details.size() - shown);
    out += u" more.";
  }
  return out;
}

}  // namespace palette
