/*
 * Runs the shared album entry point with the solo layout's generator.
 */
#include "core/entry.h"
#include "layouts/solo/solo_album.h"

int main(int argc, char** argv) {
  return album::AlbumMain(argc, argv, album::solo::GenerateAlbum);
}
