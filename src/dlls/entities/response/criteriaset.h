// The response system as the entity framework sees it: a set of named criteria
// (facts about a speaker and the world) that a response system matches against
// its rules to pick a response. The response system that answers nothing is the
// first form until the speech rules exist.
#pragma once

#include <string>
#include <vector>

class AI_CriteriaSet
{
public:
	// Adds the criterion, or replaces the value and weight of the one of that name.
	void AppendCriterion(const char *pszName, const char *pszValue, float flWeight = 1.0f);
	int GetCount() const { return static_cast<int>(m_Criteria.size()); }
	// The index of the criterion of that name (case ignored), -1 when absent.
	int FindCriterionIndex(const char *pszName) const;
	const char *GetName(int index) const { return m_Criteria[index].m_Name.c_str(); }
	const char *GetValue(int index) const { return m_Criteria[index].m_Value.c_str(); }
	float GetWeight(int index) const { return m_Criteria[index].m_flWeight; }
	// Prints each criterion with a value, in order, as developer messages.
	void ListCriteria() const;

private:
	struct Criterion_t
	{
		std::string m_Name;
		std::string m_Value;
		float m_flWeight;
	};
	std::vector<Criterion_t> m_Criteria;
};

enum ResponseType_t
{
	RESPONSE_NONE = 0,
	RESPONSE_SPEAK = 1,
	RESPONSE_SENTENCE = 2,
	RESPONSE_SCENE = 3,
};

struct AI_Response
{
	ResponseType_t m_Type = RESPONSE_NONE;
	std::string m_Name;
	int m_nSoundLevel = 0;
};

class IResponseSystem
{
public:
	// Picks the response whose rule matches the criteria best; false when none does.
	virtual bool FindBestResponse(const AI_CriteriaSet &criteria, AI_Response &response) = 0;

protected:
	~IResponseSystem() = default;
};

class CBaseEntity;

// Adds what the speaker knows of itself and, with a single local player, what
// that player adds: the facts a response query holds besides its concept.
void AppendSpeakerCriteria(CBaseEntity *pSpeaker, AI_CriteriaSet &criteria);

// A response system without rules: it never has a response.
IResponseSystem *NullResponseSystem();

// Reads one "name:value" pair of a context text (pairs separated by ',') into
// the buffers, each cut to its capacity - 1; returns the rest after the pair's
// ',' or null at the end. A text without ':' is reported and ignored (null).
const char *SplitContext(const char *pszText, char *pszName, int nameCapacity, char *pszValue, int valueCapacity);
