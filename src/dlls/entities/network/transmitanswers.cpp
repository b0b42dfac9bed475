/*
 * Remembers each entity's transmit answer in one fixed table that is live just between a
 * CTransmitCheckAnswers' construction and destruction; outside that span a question goes straight
 * to the entity.
 */
#include "dlls/entities/network/transmitanswers.h"

#include "dlls/entities/base/baseentity.h"
#include "interfaces/edict.h"

#include <array>
#include <cstdint>

namespace
{
constexpr int8_t NOT_ASKED = -1;

// The answers of the running check, by edict index; null outside a check.
std::array<int8_t, MAX_EDICTS> *g_pAnswers = nullptr;
std::array<int8_t, MAX_EDICTS> g_Answers;
} // namespace

CTransmitCheckAnswers::CTransmitCheckAnswers()
{
	g_Answers.fill(NOT_ASKED);
	g_pAnswers = &g_Answers;
}

CTransmitCheckAnswers::~CTransmitCheckAnswers()
{
	g_pAnswers = nullptr;
}

int TransmitAnswerOf(CBaseEntity &entity, const CTransmitSelection &info)
{
	const int index = entity.entindex();
	if (!g_pAnswers || index < 0 || index >= MAX_EDICTS)
		return entity.ShouldTransmit(info);
	int8_t &answer = (*g_pAnswers)[index];
	// The answer is narrowed to eight bits, so one of -1 would read as not asked.
	if (answer == NOT_ASKED)
		answer = static_cast<int8_t>(entity.ShouldTransmit(info));
	return answer;
}
