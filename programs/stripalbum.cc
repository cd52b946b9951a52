/*
 * Runs the shared album entry point with the strip layout's generator.
 */
#include "core/entry.h"
#include "layouts/strip/strip_album.h"

int main(int argc, char** argv) {
  return album::AlbumMain(argc, argv, album::strip::GenerateAlbum);
}
