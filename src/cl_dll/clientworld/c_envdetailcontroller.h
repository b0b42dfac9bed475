// C_EnvDetailController: the level's detail-prop fade controller, the client
// entity "env_detail_controller" of the level's entity text. Its keys
// "fademindist" and "fademaxdist" are the distances where detail props start
// to fade and where they are gone; the detail object system takes them at
// level start. The newest controller made is the current one. A server that
// sends one (network class "CEnvDetailController") sends only the two
// distances.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"

class C_EnvDetailController : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_EnvDetailController, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	// Kept when a key is missing.
	static constexpr float DEFAULT_FADE_START_DIST = 400.0f;
	static constexpr float DEFAULT_FADE_END_DIST = 1200.0f;

	C_EnvDetailController();
	~C_EnvDetailController() override;

	const char *GetClientClassName() override { return "C_EnvDetailController"; }

	float m_flFadeStartDist = DEFAULT_FADE_START_DIST;
	float m_flFadeEndDist = DEFAULT_FADE_END_DIST;
};

// The current controller; null when the level has none.
C_EnvDetailController *GetDetailController();

// Makes the level's controller from the first "env_detail_controller" block
// of the entity text, in place of the one before; none when there is none.
// A key whose value is no number keeps its default, with a warning.
void CreateLevelDetailController(const char *pszEntityText);
// Lets the level's controller go.
void ReleaseLevelDetailController();
