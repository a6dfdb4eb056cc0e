#pragma once

#include <filesystem>
#include <ostream>
#include <string_view>

// What the game needs from its folders before it starts, said to a person in plain words.

// The data folder exists (made when missing), is a folder, and takes a file; false, said on
// `errors`, when not.
bool DataFolderUsable(const std::filesystem::path& folder, std::ostream& errors);
// The resources folder holds the scene file of `scene`; false, naming the folder and the file, when
// not.
bool SceneFileFound(const std::filesystem::path& resources, std::string_view scene, std::ostream& errors);
