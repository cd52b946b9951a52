/*
 * Runs the shared album entry point with the side layout's generator.
 */
#include "core/entry.h"
#include "layouts/side/side_album.h"

int main(int argc, char** argv) {
  return album::AlbumMain(argc, argv, album::side::GenerateAlbum);
}
