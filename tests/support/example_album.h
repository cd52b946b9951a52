// The shipped example configuration (examples/album.xml) made runnable: the
// sample maker's pictures beside a copy of it, and the albums the five
// programs make of it.
#pragma once

#include <string>
#include <vector>

namespace album::test {

// The five album programs, in the README's order.
const std::vector<std::string>& AlbumPrograms();

// Path of the example configuration in the source tree.
std::string ExampleConfigPath();

// Makes the pictures the example names in `folder`/images and a copy of the
// example at `folder`/config.xml. False when the sample maker fails.
bool MakeExampleCollection(const std::string& folder);

// Runs `program` on a copy of `collection`/config.xml (the run deletes the
// configuration it is given), writing its album into `albumFolder`, which is
// created. Thumbnails are asked for. Returns the exit code.
int RunOnCollection(const std::string& program, const std::string& collection,
                    const std::string& albumFolder);

}  // namespace album::test
