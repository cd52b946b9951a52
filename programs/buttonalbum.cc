/*
 * Runs the shared album entry point with the button layout's generator.
 */
#include "core/entry.h"
#include "layouts/buttons/button_album.h"

int main(int argc, char** argv) {
  return album::AlbumMain(argc, argv, album::buttons::GenerateAlbum);
}
