// How a HEIF file stores its primary picture: whole, or as a grid of tiles
// (as phones store theirs), which its decoder decodes on threads of their
// own. For the image layer's own files only.
#pragma once

namespace album {

// Whether the primary picture of the HEIF file open at `fd` is derived
// from other pictures (a grid of tiles, an overlay); true too where its
// boxes cannot be read that far.
bool HeifPrimaryIsDerived(int fd);

}  // namespace album
