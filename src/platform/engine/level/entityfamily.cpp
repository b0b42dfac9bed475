/*
 * Sorts class names into families by running them down a table of name patterns, where the first
 * match wins and a name that matches nothing falls to the last family. The family's enum value
 * doubles as the index into the title list, so the enum and the titles must keep the same order.
 */
#include "engine/level/entityfamily.h"

#include "qstdlib/strtools.h"

#include <string_view>

namespace
{
// Adding or moving a value means changing FAMILY_TITLES at the same place.
enum EntityFamily_t
{
	FAMILY_TRIGGERS,
	FAMILY_LOGIC,
	FAMILY_MOVERS,
	FAMILY_TRAINS,
	FAMILY_PHYSICS,
	FAMILY_EFFECTS,
	FAMILY_SOUND,
	FAMILY_MAKERS,
	FAMILY_OTHER,
};

constexpr const char *FAMILY_TITLES[] = {
	"Triggers", "Logic", "Doors and movers", "Trains and tracks", "Physics", "Effects", "Sound", "Makers", "Other",
};

// A class name, a prefix ("logic_*") or a suffix ("*_maker"), and its family;
// the first rule that matches decides.
struct FamilyRule_t
{
	std::string_view m_Pattern;
	EntityFamily_t m_nFamily;
};

// Narrow rules must stand above the broad ones that would swallow them: "trigger_soundscape" is
// sound only because it precedes "trigger*", and "env_global", "env_microphone" and "env_phys*"
// must all come before "env_*".
constexpr FamilyRule_t FAMILY_RULES[] = {
	{"*_maker", FAMILY_MAKERS},
	{"ambient_*", FAMILY_SOUND},
	{"env_soundscape*", FAMILY_SOUND},
	{"trigger_soundscape", FAMILY_SOUND},
	{"env_microphone", FAMILY_SOUND},
	{"ai_sound", FAMILY_SOUND},
	{"*_cdaudio", FAMILY_SOUND},
	{"plat_trigger", FAMILY_MOVERS},
	{"trigger*", FAMILY_TRIGGERS},
	{"logic_*", FAMILY_LOGIC},
	{"math_*", FAMILY_LOGIC},
	{"filter_*", FAMILY_LOGIC},
	{"multisource", FAMILY_LOGIC},
	{"point_template", FAMILY_LOGIC},
	{"env_global", FAMILY_LOGIC},
	{"game_*", FAMILY_LOGIC},
	{"func_track*", FAMILY_TRAINS},
	{"func_train*", FAMILY_TRAINS},
	{"func_tanktrain", FAMILY_TRAINS},
	{"tanktrain_*", FAMILY_TRAINS},
	{"path_*", FAMILY_TRAINS},
	{"keyframe_track", FAMILY_TRAINS},
	{"func_guntarget", FAMILY_TRAINS},
	{"func_door*", FAMILY_MOVERS},
	{"prop_door*", FAMILY_MOVERS},
	{"momentary_*", FAMILY_MOVERS},
	{"func_button", FAMILY_MOVERS},
	{"func_rot_button", FAMILY_MOVERS},
	{"move_keyframed", FAMILY_MOVERS},
	{"func_rotating", FAMILY_MOVERS},
	{"func_movelinear", FAMILY_MOVERS},
	{"func_plat*", FAMILY_MOVERS},
	{"func_conveyor", FAMILY_MOVERS},
	{"func_wall_toggle", FAMILY_MOVERS},
	{"func_pushable", FAMILY_PHYSICS},
	{"func_physbox*", FAMILY_PHYSICS},
	{"func_breakable*", FAMILY_PHYSICS},
	{"phys_*", FAMILY_PHYSICS},
	{"physics_*", FAMILY_PHYSICS},
	{"prop_physics*", FAMILY_PHYSICS},
	{"prop_ragdoll*", FAMILY_PHYSICS},
	{"prop_sphere", FAMILY_PHYSICS},
	{"simple_physics_*", FAMILY_PHYSICS},
	{"env_phys*", FAMILY_PHYSICS},
	{"*_rope", FAMILY_PHYSICS},
	{"env_*", FAMILY_EFFECTS},
	{"light*", FAMILY_EFFECTS},
	{"beam", FAMILY_EFFECTS},
	{"point_spotlight", FAMILY_EFFECTS},
	{"spotlight_end", FAMILY_EFFECTS},
	{"point_tesla", FAMILY_EFFECTS},
	{"spark_shower", FAMILY_EFFECTS},
	{"shadow_control", FAMILY_EFFECTS},
	{"sky_camera", FAMILY_EFFECTS},
	{"infodecal", FAMILY_EFFECTS},
	{"info_projecteddecal", FAMILY_EFFECTS},
	{"func_dust*", FAMILY_EFFECTS},
	{"func_smokevolume", FAMILY_EFFECTS},
	{"func_precipitation", FAMILY_EFFECTS},
};

// Patterns are literals, so each of their tails ends the text too.
bool Matches(std::string_view pattern, std::string_view name)
{
	// A star counts only as the first or last character; elsewhere it would be compared as a plain
	// character.
	if (pattern.front() == '*')
	{
		const std::string_view suffix = pattern.substr(1);
		// For "npc_maker" against "*_maker" the suffix has 6 characters, so the comparison starts
		// at offset 3. The size test keeps that offset from going below zero.
		return name.size() >= suffix.size() && Q_stricmp(name.data() + name.size() - suffix.size(), suffix.data()) == 0;
	}
	// Compares all but the star, so "light*" matches "light" itself as well as longer names.
	if (pattern.back() == '*')
		return Q_strnicmp(name.data(), pattern.data(), static_cast<int>(pattern.size() - 1)) == 0;
	return Q_stricmp(name.data(), pattern.data()) == 0;
}
} // namespace

std::span<const char *const> EntityFamilies()
{
	return FAMILY_TITLES;
}

// The name must be a non-null, zero-terminated string, as Matches compares up to its terminator.
int EntityFamilyOf(const char *pszClassName)
{
	for (const FamilyRule_t &rule : FAMILY_RULES)
	{
		if (Matches(rule.m_Pattern, pszClassName))
			return rule.m_nFamily;
	}
	return FAMILY_OTHER;
}
