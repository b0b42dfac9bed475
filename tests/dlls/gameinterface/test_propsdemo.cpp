// End to end through the host: the props sample level run by its config
// (cfg/props_demo.cfg). The player's third pistol shot breaks the first crate
// ("break_prop" with its index) into its two pieces; the chunk crate breaks
// into the prop data's generic chunks; every piece fades away; the door the
// player uses swings towards the player, its far side blocked by the chunk
// crate, and closes again about 3.1 s after it is fully open; the slab
// "convert" turns into a physics object comes to rest on the floor.
#include "gamecopytest.h"

#include "ostrum1/mathlib/vector.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The level's tick length.
constexpr float PROPSDEMO_TICK_SECONDS = 0.015f;
// The door's "returndelay" and the tenth of a second it waits beyond it.
constexpr float PROPSDEMO_RETURN_SECONDS = 3.1f;
// The slab's brush reaches from z = 64 to 80 above its entity's origin.
constexpr float PROPSDEMO_SLAB_DROP = 64.0f;

// One line of an "entities" listing.
struct PropsDemoListed
{
	int m_nIndex = -1;
	std::string m_Class;
	std::string m_Name;
	Vector m_vecOrigin;
};

std::vector<PropsDemoListed> PropsDemoListing(const std::vector<std::string> &lines)
{
	std::vector<PropsDemoListed> listed;
	for (const std::string &line : lines)
	{
		const size_t open = line.find('(');
		if (open == std::string::npos)
			continue;
		std::istringstream words(line.substr(0, open));
		PropsDemoListed entity;
		int serial = 0;
		if (!(words >> entity.m_nIndex >> serial >> entity.m_Class))
			continue;
		words >> entity.m_Name;
		if (std::sscanf(line.c_str() + open, "(%f %f %f)", &entity.m_vecOrigin.x, &entity.m_vecOrigin.y,
						&entity.m_vecOrigin.z) == 3)
			listed.push_back(entity);
	}
	return listed;
}

const PropsDemoListed *PropsDemoFind(const std::vector<PropsDemoListed> &listed, const std::string &className,
									 const std::string &name)
{
	for (const PropsDemoListed &entity : listed)
	{
		if (entity.m_Class == className && entity.m_Name == name)
			return &entity;
	}
	return nullptr;
}

// The nameless "prop_physics" entities of a listing: the break pieces.
std::vector<PropsDemoListed> PropsDemoPieces(const std::vector<PropsDemoListed> &listed)
{
	std::vector<PropsDemoListed> pieces;
	for (const PropsDemoListed &entity : listed)
	{
		if (entity.m_Class == "prop_physics" && entity.m_Name.empty())
			pieces.push_back(entity);
	}
	return pieces;
}

// The ticks of the sound log's emits of the sound-script entry by the entity.
std::vector<int> PropsDemoSoundTicks(const std::vector<std::string> &lines, const std::string &entry, int entity)
{
	std::vector<int> ticks;
	const std::string by = "(" + entry + ") entity " + std::to_string(entity) + " ";
	for (const std::string &line : lines)
	{
		int tick = 0;
		if (line.find(by) != std::string::npos && std::sscanf(line.c_str(), "  tick %d emit", &tick) == 1)
			ticks.push_back(tick);
	}
	return ticks;
}

bool PropsDemoHolds(const std::vector<std::string> &lines, const std::string &part)
{
	for (const std::string &line : lines)
	{
		if (line.find(part) != std::string::npos)
			return true;
	}
	return false;
}

class PropsDemoTest : public GameCopyTest
{
};
} // namespace

TEST_F(PropsDemoTest, ThePropsDemoBreaksFadesSwingsAndConverts)
{
	auto sections = Run("+map props_demo +exec props_demo.cfg +sound_log");
	ASSERT_TRUE(sections.count("END")) << m_Output;
	EXPECT_EQ(m_Output.find("ERROR"), std::string::npos) << m_Output;

	const std::vector<PropsDemoListed> before = PropsDemoListing(sections["BEFORE"]);
	const PropsDemoListed *pFirstCrate = PropsDemoFind(before, "prop_physics", "firstcrate");
	const PropsDemoListed *pChunkCrate = PropsDemoFind(before, "prop_physics", "chunkcrate");
	const PropsDemoListed *pDoor = PropsDemoFind(before, "prop_door_rotating", "door");
	ASSERT_TRUE(pFirstCrate && pChunkCrate && pDoor) << m_Output;
	EXPECT_EQ(pDoor->m_nIndex, 6) << "the config dumps the door as edict 6\n" << m_Output;

	// The first crate (health 50) takes 20 a shot: 30 and 10 left after the
	// first two shots, broken by the third, by the player (user 1).
	const std::vector<std::string> &shots = sections["BEFORE"];
	EXPECT_TRUE(PropsDemoHolds(shots, "  health: 30")) << m_Output;
	EXPECT_TRUE(PropsDemoHolds(shots, "  health: 10")) << m_Output;
	EXPECT_EQ(testsupport::CountOf(m_Output, "ent_dump: no such entity\n"), 1) << "gone after the third shot\n"
																				  << m_Output;
	const std::vector<std::string> &events = sections["AT_END"];
	EXPECT_TRUE(PropsDemoHolds(events, "break_prop userid=1 entindex=" + std::to_string(pFirstCrate->m_nIndex)))
		<< m_Output;
	EXPECT_TRUE(PropsDemoHolds(events, "break_prop userid=0 entindex=" + std::to_string(pChunkCrate->m_nIndex)))
		<< m_Output;

	// Its two pieces, where it stood; then the chunks of the second crate.
	const std::vector<PropsDemoListed> afterInput = PropsDemoListing(sections["AFTER_INPUT"]);
	EXPECT_EQ(PropsDemoFind(afterInput, "prop_physics", "firstcrate"), nullptr) << m_Output;
	const std::vector<PropsDemoListed> crates = PropsDemoPieces(afterInput);
	ASSERT_EQ(crates.size(), 2u) << m_Output;
	for (const PropsDemoListed &piece : crates)
		EXPECT_LT((piece.m_vecOrigin - pFirstCrate->m_vecOrigin).Length(), 48.0f) << m_Output;
	const std::vector<PropsDemoListed> afterBreak = PropsDemoListing(sections["AFTER_BREAK"]);
	EXPECT_EQ(PropsDemoFind(afterBreak, "prop_physics", "chunkcrate"), nullptr) << m_Output;
	const std::vector<PropsDemoListed> all = PropsDemoPieces(afterBreak);
	ASSERT_GT(all.size(), crates.size()) << m_Output;
	for (size_t i = crates.size(); i < all.size(); ++i)
		EXPECT_LT((all[i].m_vecOrigin - pChunkCrate->m_vecOrigin).Length(), 48.0f) << "a chunk\n" << m_Output;

	// Every piece is gone once its fade time (at most 10 s here) has passed.
	EXPECT_TRUE(PropsDemoPieces(PropsDemoListing(sections["AT_END"])).empty()) << m_Output;

	// The player stands in front of the door, so it would swing back, away
	// from the player (yaw +90); the chunk crate blocks that side, so it
	// swings forward (yaw -90).
	bool bForward = false;
	for (const std::string &line : sections["AFTER_INPUT"])
	{
		float pitch = 0.0f;
		float yaw = 0.0f;
		const size_t at = line.find(".m_angRotation = (");
		if (at != std::string::npos && std::sscanf(line.c_str() + at, ".m_angRotation = (%f %f", &pitch, &yaw) == 2)
			bForward = std::abs(yaw + 90.0f) < 1.0f || std::abs(yaw - 270.0f) < 1.0f;
	}
	EXPECT_TRUE(bForward) << m_Output;

	// Used, fully open, then closing again about 3.1 s after fully open.
	const std::vector<std::string> &sounds = sections["END"];
	const std::vector<int> opened = PropsDemoSoundTicks(sounds, "DoorWooden.Open", pDoor->m_nIndex);
	const std::vector<int> moving = PropsDemoSoundTicks(sounds, "DoorWooden.Move", pDoor->m_nIndex);
	const std::vector<int> closed = PropsDemoSoundTicks(sounds, "DoorWooden.Close", pDoor->m_nIndex);
	ASSERT_EQ(opened.size(), 1u) << m_Output;
	ASSERT_EQ(moving.size(), 2u) << "opening and closing\n" << m_Output;
	ASSERT_EQ(closed.size(), 1u) << m_Output;
	EXPECT_NEAR((moving[1] - opened[0]) * PROPSDEMO_TICK_SECONDS, PROPSDEMO_RETURN_SECONDS, 0.05f) << m_Output;
	EXPECT_GT(closed[0], moving[1]) << m_Output;

	const std::vector<PropsDemoListed> at600 = PropsDemoListing(sections["AT_600"]);
	const std::vector<PropsDemoListed> atEnd = PropsDemoListing(sections["AT_END"]);

	// The physics box stands on the floor.
	const PropsDemoListed *pBox = PropsDemoFind(atEnd, "func_physbox", "box");
	ASSERT_NE(pBox, nullptr) << m_Output;
	EXPECT_NEAR(pBox->m_vecOrigin.z, 0.0f, 0.5f) << m_Output;

	// The converted slab fell from 64 units and rests on the floor.
	const PropsDemoListed *pSlab600 = PropsDemoFind(at600, "simple_physics_brush", "slab");
	const PropsDemoListed *pSlab = PropsDemoFind(atEnd, "simple_physics_brush", "slab");
	ASSERT_TRUE(pSlab600 && pSlab) << m_Output;
	EXPECT_NEAR(pSlab->m_vecOrigin.z, -PROPSDEMO_SLAB_DROP, 0.5f) << m_Output;
	EXPECT_LT((pSlab->m_vecOrigin - pSlab600->m_vecOrigin).Length(), 0.01f) << "at rest\n" << m_Output;
}
