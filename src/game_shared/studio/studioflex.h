// The facial flex data of a model file: descriptors, controllers and the rules
// that compute descriptor values from controller weights.
#pragma once

#include "game_shared/studio/studiorecord.h"

#include <cstddef>

struct StudioFlexDesc_t
{
	int m_nNameOffset; // the facial-action name

	const char *Name() const { return StudioText(this, m_nNameOffset); }
};
static_assert(sizeof(StudioFlexDesc_t) == 4);

struct StudioFlexController_t
{
	int m_nTypeNameOffset;
	int m_nNameOffset;
	int m_nLink; // the controller's slot in the global flex controller weights
	float m_flMin;
	float m_flMax;

	const char *TypeName() const { return StudioText(this, m_nTypeNameOffset); }
	const char *Name() const { return StudioText(this, m_nNameOffset); }
};
static_assert(sizeof(StudioFlexController_t) == 20);

// Flex rule operation codes (StudioFlexOp_t::m_nOp). A rule runs on a stack;
// a binary operation takes the two topmost values, the deeper one on the left.
// Pushes the operation's float value.
constexpr int FLEXOP_CONSTANT = 1;
// Pushes the global weight of flex controller m_nIndex (through its link).
constexpr int FLEXOP_CONTROLLER = 2;
// Pushes the value of flex descriptor m_nIndex.
constexpr int FLEXOP_DESCRIPTOR = 3;
// Adds the two topmost values.
constexpr int FLEXOP_ADD = 4;
// Subtracts the topmost value from the one below it.
constexpr int FLEXOP_SUBTRACT = 5;
// Multiplies the two topmost values.
constexpr int FLEXOP_MULTIPLY = 6;
// Divides the value below the top by the top; 0 when the divisor is not above 0.0001.
constexpr int FLEXOP_DIVIDE = 7;

struct StudioFlexOp_t
{
	int m_nOp;
	union
	{
		int m_nIndex;
		float m_flValue;
	};
};
static_assert(sizeof(StudioFlexOp_t) == 8);

struct StudioFlexRule_t
{
	int m_nFlexDesc; // the descriptor the rule computes
	int m_nOps;
	int m_nOpOffset;

	const StudioFlexOp_t &Op(int i) const { return StudioArrayRecord<StudioFlexOp_t>(this, m_nOpOffset, m_nOps, i); }
};
static_assert(sizeof(StudioFlexRule_t) == 12);
