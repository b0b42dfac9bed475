// A closed box room for the level's drawing tests: a floor, a ceiling of sky
// and four walls around a 512 x 512 x 256 space, a clip volume and a pool of
// water, with one light near the floor's centre and one in a corner.
#pragma once

#include "engine/level/levelloader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace boxroom
{
inline const char *const BOX_ROOM_TEXT =
	"{ \"classname\" \"worldspawn\"\n"
	"  { box ( -256 -256 -16 ) ( 256 256 0 ) surface \"room/floor\" }\n"
	"  { box ( -256 -256 256 ) ( 256 256 272 ) surface \"room/sky\" flags sky }\n"
	"  { box ( -272 -256 -16 ) ( -256 256 272 ) surface \"room/wall\" }\n"
	"  { box ( 256 -256 -16 ) ( 272 256 272 ) surface \"room/wall\" }\n"
	"  { box ( -272 -272 -16 ) ( 272 -256 272 ) surface \"room/wall\" }\n"
	"  { box ( -272 256 -16 ) ( 272 272 272 ) surface \"nodraw\" }\n"
	"  { box ( 0 0 0 ) ( 32 32 64 ) contents playerclip }\n"
	"  { box ( 128 128 0 ) ( 256 256 32 ) surface \"room/pool\" contents water }\n"
	"}\n"
	"{ \"classname\" \"light\" \"origin\" \"0 0 32\" \"_light\" \"255 255 255 300\" }\n"
	"{ \"classname\" \"light\" \"origin\" \"-200 -200 200\" }\n"
	"{ \"classname\" \"func_wall\" \"origin\" \"-128 0 32\"\n"
	"  { box ( -144 -16 0 ) ( -112 16 64 ) surface \"room/crate\" }\n"
	"}\n";

inline std::unique_ptr<CLevel> BoxRoomLevel()
{
	std::string error;
	std::unique_ptr<CLevel> pLevel = LoadLevelText("boxroom", BOX_ROOM_TEXT, error);
	EXPECT_NE(pLevel, nullptr) << error;
	return pLevel;
}
} // namespace boxroom
