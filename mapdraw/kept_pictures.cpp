/*
 * Decodes each numbered picture on its first request and returns the kept copy on every later one.
 */
#include "mapdraw/kept_pictures.h"

#include <unordered_map>

#include "platform/resource_store.h"

const QImage& KeptPicture(int number) {
    static std::unordered_map<int, QImage> kept;
    const auto found = kept.find(number);
    if (found != kept.end()) return found->second;
    return kept.emplace(number, ResourcePicture(number)).first->second;
}
