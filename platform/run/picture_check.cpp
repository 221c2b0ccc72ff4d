// The picture's check, written once for the recorder and the replay on every host.
#include "platform/run/picture_check.h"

namespace {

constexpr std::uint64_t FNV_OFFSET = 0xcbf29ce484222325u;
constexpr std::uint64_t FNV_PRIME = 0x100000001b3u;

std::uint64_t mixed(std::uint64_t hash, const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * FNV_PRIME;
    return hash;
}

}  // namespace

std::uint64_t pictureCheck(const Picture& picture) {
    std::uint64_t hash = mixed(FNV_OFFSET, picture.raster.data(), picture.raster.size());
    hash = mixed(hash, picture.palette.data(), picture.palette.size());
    return mixed(hash, &picture.borderColor, 1);
}
