// Names of files as the user should read them in a message.
#pragma once
#include <string>

// The path made absolute against the working directory and tidied by its letters alone (no
// symbolic link followed): "." and empty parts dropped, ".." takes off the part before it. The
// path as given when the working directory cannot be read.
std::string WholeFileName(const std::string& path);
