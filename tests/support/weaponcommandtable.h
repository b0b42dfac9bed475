// One run of user commands through the weapon in a player's hand, with what
// the weapon must hold after each: the server's and the client's builds of the
// shared weapon steps run it alike, so that the client predicts the server.
// The weapon: clip 3 of 3, 4 rounds in reserve, a shot every 0.25 s, every
// view-model sequence 0.5 s long, ready to fire at 10 s.
#pragma once

namespace weapontable
{
constexpr int BUTTON_ATTACK_BIT = 0x1;
constexpr int BUTTON_RELOAD_BIT = 0x2000;

constexpr int MAX_CLIP = 3;
constexpr int START_RESERVE = 4;
constexpr float FIRE_RATE = 0.25f;
constexpr float SEQUENCE_SECONDS = 0.5f;
constexpr float READY_TIME = 10.0f;

// The view-model activities the run plays.
constexpr int ACTIVITY_IDLE = 156;
constexpr int ACTIVITY_FIRE = 163;
constexpr int ACTIVITY_RELOAD = 165;

struct Command_t
{
	float time;
	int buttons;
	int pressed;
};

struct Outcome_t
{
	float nextPrimaryAttack;
	float timeWeaponIdle;
	int clip;
	int reserve;
	int activity;
	bool inReload;
};

struct Step_t
{
	Command_t command;
	Outcome_t outcome;
};

inline constexpr Step_t STEPS[] = {
	// A press fires one shot.
	{{10.0f, BUTTON_ATTACK_BIT, BUTTON_ATTACK_BIT}, {10.25f, 10.5f, 2, 4, ACTIVITY_FIRE, false}},
	// Held before the next shot is due: nothing.
	{{10.1f, BUTTON_ATTACK_BIT, 0}, {10.25f, 10.5f, 2, 4, ACTIVITY_FIRE, false}},
	// Held late: the two shots owed, which empty the clip.
	{{10.6f, BUTTON_ATTACK_BIT, 0}, {10.75f, 11.1f, 0, 4, ACTIVITY_FIRE, false}},
	// Released with an empty clip: the reload starts.
	{{10.8f, 0, 0}, {11.3f, 11.3f, 0, 4, ACTIVITY_RELOAD, true}},
	// The reload ends: the clip fills from the reserve, then the weapon idles.
	{{11.4f, 0, 0}, {11.4f, 11.9f, 3, 1, ACTIVITY_IDLE, false}},
	// A reload with a full clip does nothing.
	{{11.5f, BUTTON_RELOAD_BIT, BUTTON_RELOAD_BIT}, {11.4f, 11.9f, 3, 1, ACTIVITY_IDLE, false}},
	{{11.6f, BUTTON_ATTACK_BIT, BUTTON_ATTACK_BIT}, {11.85f, 12.1f, 2, 1, ACTIVITY_FIRE, false}},
	{{12.2f, 0, 0}, {11.85f, 12.7f, 2, 1, ACTIVITY_IDLE, false}},
};

// How near two times count as one.
constexpr float TIME_TOLERANCE = 1e-4f;
} // namespace weapontable
