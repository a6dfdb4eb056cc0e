#pragma once

// Numbers that name assets. The story data uses plain integers; these enumerations only give them a
// type, so every integer is a valid value.
enum class Character : int {};
enum class Character_Emotion : int { Normal = 1, Question = 23 };
enum class Music_Name : int {};
enum class Sound_Type : int {};
enum class Vocal_Type : int {};
enum class Ending : int {};

// The resource kinds with a folder of their own.
enum class Resource_Type : int { UI = 0, Character = 1, Item = 2, Audio = 3, Text = 4 };
