/*
 * Reads the set's pictures on demand and holds them in a map keyed by 1-based number. Get fills
 * the map, Show sets the range to keep and erases the rest, and Check stores a new picture only
 * inside that range. Get stores whatever valid number it is asked for, so a picture outside the
 * range stays until the next Show, Reset or Resize.
 */
#include "palette/PictureCache.h"

#include <algorithm>
#include <utility>

#include "platform/Types.h"

namespace palette {

void PictureCache::Reset(std::u16string folder, std::vector<std::u16string> names, int side,
                           double scale) {
  folder_ = std::move(folder);
  names_ = std::move(names);
  side_ = side;
  scale_ = scale;
  // An empty range: until Show is called, Wanted is false for every k.
  keepFirst_ = 1;
  keepLast_ = 0;
  kept_.clear();
}

platform::Picture PictureCache::Load(int k, LoadProblems* problems) {
  try {
    return loader_.LoadPicture(folder_ + names_[k - 1], side_, scale_);
  } catch (const platform::Error& e) {
    if (problems) problems->Unreadable(names_[k - 1], e.Description());
  }
  // A broken picture keeps its place, blank.
  return platform::Picture{};
}

const platform::Picture& PictureCache::Get(int k, LoadProblems* problems) {
  static const platform::Picture kNone;
  if (k < 1 || k > Count()) return kNone;
  auto found = kept_.find(k);
  // A failed load is stored blank too, so later calls do not read the file again. Map entries do
  // not move, so the returned reference lasts until its entry is erased.
  if (found == kept_.end()) found = kept_.emplace(k, Load(k, problems)).first;
  return found->second;
}

void PictureCache::Check(int k, LoadProblems& problems) {
  if (k < 1 || k > Count()) return;
  // One shown already is read once more only if it came out blank: that says why.
  const auto found = kept_.find(k);
  if (found != kept_.end() && !found->second.Empty()) return;
  platform::Picture picture = Load(k, &problems);
  if (found != kept_.end())
    found->second = std::move(picture);
  else if (Wanted(k))
    kept_.emplace(k, std::move(picture));
}

void PictureCache::Show(int first, int last) {
  // Showing 12 to 22 gives a margin of 11 and keeps 1 to 33.
  const int margin = std::max(last - first + 1, 0);
  keepFirst_ = first - margin;
  keepLast_ = last + margin;
  for (auto it = kept_.begin(); it != kept_.end();)
    it = Wanted(it->first) ? std::next(it) : kept_.erase(it);
}

void PictureCache::Resize(int side, double scale) {
  side_ = side;
  scale_ = scale;
  kept_.clear();
}

}  // namespace palette
