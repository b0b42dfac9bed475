/*
 * Holds the level's fog settings in one record that map keys fill and inputs change while the game
 * runs. The constructor puts the first controller into g_pFogController and hands out a pointer to
 * its record; FillWorldFogParams then copies from that record on request. Inputs write to the
 * record itself, so a change shows up at the next copy. Further controllers in the same level
 * still take keys and inputs, but FillWorldFogParams does not read them.
 */
#include "dlls/effects/lights/fogcontroller.h"

#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <cstdio>

namespace
{
// Set by the first controller's constructor and cleared by that same object's destructor; it does
// not own the controller.
CFogController *g_pFogController = nullptr;
} // namespace

CFogController *GetFogController()
{
	return g_pFogController;
}

void FillWorldFogParams(fogparams_t &fog)
{
	if (g_pFogController)
	{
		fog.CopyFrom(g_pFogController->m_fog);
		return;
	}
	fog.SetNetworked(fog.farz, -1.0f);
	fog.SetNetworked(fog.enable, false);
}

// The forward vector is negated: if the angles look along (1, 0, 0), the fog direction is (-1, 0,
// 0).
Vector FogDirectionOfAngles(const QAngle &angles)
{
	Vector forward;
	AnglesToForward(angles, forward);
	return forward * -1.0f;
}

ENTITY_FACTORY(env_fog_controller, CFogController);

DATADESC_BEGIN(CFogController)
	DATADESC_KEY(m_bUseAngles, FIELD_BOOLEAN, "use_angles"),
	DATADESC_KEY(m_fog.colorPrimary, FIELD_COLOR32, "fogcolor"),
	DATADESC_KEY(m_fog.colorSecondary, FIELD_COLOR32, "fogcolor2"),
	DATADESC_KEY(m_fog.dirPrimary, FIELD_VECTOR, "fogdir"),
	DATADESC_KEY(m_fog.enable, FIELD_BOOLEAN, "fogenable"),
	DATADESC_KEY(m_fog.blend, FIELD_BOOLEAN, "fogblend"),
	DATADESC_KEY(m_fog.start, FIELD_FLOAT, "fogstart"),
	DATADESC_KEY(m_fog.end, FIELD_FLOAT, "fogend"),
	DATADESC_KEY(m_fog.farz, FIELD_FLOAT, "farz"),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetStartDist", InputSetStartDist),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetEndDist", InputSetEndDist),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
	DATADESC_INPUT_HANDLER(FIELD_COLOR32, "SetColor", InputSetColor),
	DATADESC_INPUT_HANDLER(FIELD_COLOR32, "SetColorSecondary", InputSetColorSecondary),
	DATADESC_INPUT_HANDLER(FIELD_INTEGER, "SetFarZ", InputSetFarZ),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetAngles", InputSetAngles),
DATADESC_END(CFogController)

CFogController::CFogController()
{
	m_fog.enable = false;
	if (g_pFogController)
	{
		Warning("Found multiple fog controllers in the same level.\n");
		return;
	}
	g_pFogController = this;
	// The address of a member is handed over, so the destructor has to withdraw it before the
	// object goes.
	SetMasterFogController(&m_fog);
}

CFogController::~CFogController()
{
	// A controller that is not the registered one must leave the pointer and the master record
	// alone, as they are not its own.
	if (g_pFogController != this)
	{
		Warning("Found multiple fog controllers in the same level.\n");
		return;
	}
	g_pFogController = nullptr;
	SetMasterFogController(nullptr);
}

void CFogController::Activate()
{
	BaseClass::Activate();
	// With use_angles set, the entity's angles replace whatever the fogdir key stored; otherwise
	// fogdir stands.
	if (m_bUseAngles)
		m_fog.SetNetworked(m_fog.dirPrimary, FogDirectionOfAngles(GetAbsAngles()));
}

void CFogController::InputSetStartDist(inputparams_t &params)
{
	m_fog.SetNetworked(m_fog.start, params.value.Float());
}

void CFogController::InputSetEndDist(inputparams_t &params)
{
	m_fog.SetNetworked(m_fog.end, params.value.Float());
}

void CFogController::InputTurnOn(inputparams_t &)
{
	m_fog.SetNetworked(m_fog.enable, true);
}

void CFogController::InputTurnOff(inputparams_t &)
{
	m_fog.SetNetworked(m_fog.enable, false);
}

void CFogController::InputSetColor(inputparams_t &params)
{
	m_fog.SetNetworked(m_fog.colorPrimary, params.value.Color32());
}

void CFogController::InputSetColorSecondary(inputparams_t &params)
{
	m_fog.SetNetworked(m_fog.colorSecondary, params.value.Color32());
}

void CFogController::InputSetFarZ(inputparams_t &params)
{
	m_fog.SetNetworked(m_fog.farz, static_cast<float>(params.value.Int()));
}

void CFogController::InputSetAngles(inputparams_t &params)
{
	// Zeroes stand in for numbers the text lacks: "10 90" gives pitch 10, yaw 90, roll 0. The
	// direction is updated whether or not use_angles is set.
	QAngle angles(0.0f, 0.0f, 0.0f);
	sscanf(params.value.String(), "%f %f %f", &angles.x, &angles.y, &angles.z);
	SetAbsAngles(angles);
	m_fog.SetNetworked(m_fog.dirPrimary, FogDirectionOfAngles(GetAbsAngles()));
}

int CFogController::DrawDebugTextOverlays()
{
	int line = BaseClass::DrawDebugTextOverlays();
	if (!(m_debugOverlays & OVERLAY_TEXT_BIT))
		return line;
	char text[256];
	// Prints one row and moves line on, so the nine rows stack below those of the base class and
	// the method returns the next free row: 3 from the base gives 12.
	auto print = [&](const char *pszText) { DebugDrawEntityText(entindex(), line++, pszText, 0.0f, 255, 255, 255, 255); };
	snprintf(text, sizeof(text), "State: %s", m_fog.enable ? "On" : "Off");
	print(text);
	snprintf(text, sizeof(text), "Start: %3.0f", m_fog.start);
	print(text);
	snprintf(text, sizeof(text), "End  : %3.0f", m_fog.end);
	print(text);
	snprintf(text, sizeof(text), "1) Red  : %i", m_fog.colorPrimary.r);
	print(text);
	snprintf(text, sizeof(text), "1) Green: %i", m_fog.colorPrimary.g);
	print(text);
	snprintf(text, sizeof(text), "1) Blue : %i", m_fog.colorPrimary.b);
	print(text);
	snprintf(text, sizeof(text), "2) Red  : %i", m_fog.colorSecondary.r);
	print(text);
	snprintf(text, sizeof(text), "2) Green: %i", m_fog.colorSecondary.g);
	print(text);
	snprintf(text, sizeof(text), "2) Blue : %i", m_fog.colorSecondary.b);
	print(text);
	return line;
}
