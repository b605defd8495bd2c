#pragma once
// The game's one palette: bright, saturated, readable from a phone's distance. Every colour the
// code gives to generated art comes from here, so the look stays consistent.
#include "platform/math/Color.h"

namespace hd::Palette {

// Sky gradient and the ambient light taken from it.
inline constexpr Color SkyTop = Color::FromHex(0x3FA9F5);
inline constexpr Color SkyHorizon = Color::FromHex(0xBFE8FF);
inline constexpr Color SkyGround = Color::FromHex(0x8C9EAF);
inline constexpr Color Sun = Color::FromHex(0xFFF4DC);

// Course.
inline constexpr Color Floor = Color::FromHex(0xE9E4D4);
inline constexpr Color FloorStripe = Color::FromHex(0xD3CBB4);
inline constexpr Color Wall = Color::FromHex(0xF26B5B);
inline constexpr Color LowWall = Color::FromHex(0xFFB547);
inline constexpr Color Grass = Color::FromHex(0x7ED957);
inline constexpr Color Goal = Color::FromHex(0xFFD93D);

// Runners: player first, then the three opponents.
inline constexpr Color Player = Color::FromHex(0x2F80ED);
inline constexpr Color Rival1 = Color::FromHex(0xEB5757);
inline constexpr Color Rival2 = Color::FromHex(0x27AE60);
inline constexpr Color Rival3 = Color::FromHex(0x9B51E0);
inline constexpr Color Skin = Color::FromHex(0xFFD2A8);

// Crowd.
inline constexpr Color Zombie = Color::FromHex(0x8BC34A);
inline constexpr Color ZombieShirt = Color::FromHex(0x5D6D7E);

// Pickups and effects.
inline constexpr Color Coin = Color::FromHex(0xFFC83D);
inline constexpr Color Key = Color::FromHex(0x56CCF2);
inline constexpr Color Spark = Color::FromHex(0xFFF176);

// Drawing aids.
inline constexpr Color Outline = Color::FromHex(0x1B1B2F);
inline constexpr Color Shadow = Color(0.05f, 0.05f, 0.12f, 0.45f);

}  // namespace hd::Palette
