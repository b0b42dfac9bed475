// The transmit answers of one client's check: while a check runs, each
// entity is asked once whether it goes to the client, so a chain of entities
// that each answer as their parent does costs one question per entity.
#pragma once

struct CTransmitSelection;
class CBaseEntity;

// Keeps the answers from its construction to its destruction (one client's check).
class CTransmitCheckAnswers
{
public:
	CTransmitCheckAnswers();
	~CTransmitCheckAnswers();
	CTransmitCheckAnswers(const CTransmitCheckAnswers &) = delete;
	CTransmitCheckAnswers &operator=(const CTransmitCheckAnswers &) = delete;
};

// The entity's ShouldTransmit answer for the client of the record: asked once
// per check while one runs, asked afresh outside one.
int TransmitAnswerOf(CBaseEntity &entity, const CTransmitSelection &info);
