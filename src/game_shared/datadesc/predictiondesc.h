// Prediction descriptions: per class, the members prediction keeps for every
// predicted command, how they compare and how far they may drift. They use the
// records of the data descriptions; a class's table lists only what it adds and
// links to its base class's table. Both libraries declare them the same way;
// only the client copies and compares the members.
//
//	class C_Example : public C_BaseEntity
//	{
//		CLASS_ALIASES(C_Example, C_BaseEntity);
//		PREDDESC_DECLARE();
//		...
//	};
//
//	PREDDESC_BEGIN(C_Example)
//		PREDDESC_MEMBER_TOLERANT(m_vecVelocity, FIELD_VECTOR, FIELDFLAG_NETWORKED, 0.5f),
//		DATADESC_MEMBER(m_flNextFire, FIELD_FLOAT),
//	PREDDESC_END(C_Example)
#pragma once

#include "game_shared/datadesc/datadesc.h"

#include <cstddef>
#include <iterator>

// One entry of a prediction table.
fielddesc_t PredictionField(fieldtype_t type, const char *pszName, size_t offset, int count, int flags,
							size_t sizeInBytes, float tolerance);
// An embedded member described by its own prediction table.
fielddesc_t PredictionEmbedded(const char *pszName, size_t offset, datadescmap_t *pMap, int flags, size_t sizeInBytes);

// Fills a prediction map from its entry array (placeholder first) as the data
// descriptions do. A member the table lists twice is copied and compared by
// each entry, each with its own tolerance.
datadescmap_t *PredictionDescFinish(datadescmap_t *pMap, fielddesc_t *pEntries, int nTotalEntries,
									datadescmap_t *pBaseMap);

// In an entity class deriving from a predictable one.
#define PREDDESC_DECLARE()                            \
public:                                                  \
	static datadescmap_t m_PredMap;                      \
	datadescmap_t *GetPredictionDescMap() override;      \
	static datadescmap_t *SetUpPredictionDescMap()

// In a member object (not an entity) that entity tables embed.
#define PREDDESC_DECLARE_EMBEDDED()  \
public:                                 \
	static datadescmap_t m_PredMap;     \
	static datadescmap_t *SetUpPredictionDescMap()

#define PREDICTION_DESC_TABLE_BEGIN(className, pszName, baseMap)                                       \
	datadescmap_t className::m_PredMap = {nullptr, 0, pszName, baseMap};                               \
	_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")           \
	datadescmap_t *className::SetUpPredictionDescMap()                                                 \
	{                                                                                                  \
		using DataDescClass = className;                                                           \
		static fielddesc_t s_Entries[] = {                                                           \
			DataDescPlaceholder(),

#define PREDICTION_DESC_GETTER(className)               \
	datadescmap_t *className::GetPredictionDescMap()    \
	{                                                   \
		return &m_PredMap;                              \
	}

#define PREDDESC_BEGIN(className) \
	PREDICTION_DESC_GETTER(className)    \
	PREDICTION_DESC_TABLE_BEGIN(className, #className, &className::BaseClass::m_PredMap)
// As PREDDESC_BEGIN, for a table known by another name than its class.
#define PREDDESC_BEGIN_NAMED(className, pszName) \
	PREDICTION_DESC_GETTER(className)                \
	PREDICTION_DESC_TABLE_BEGIN(className, pszName, &className::BaseClass::m_PredMap)
#define PREDDESC_BEGIN_ROOT(className) \
	PREDICTION_DESC_GETTER(className)            \
	PREDICTION_DESC_TABLE_BEGIN(className, #className, nullptr)
#define PREDDESC_BEGIN_EMBEDDED(className) PREDICTION_DESC_TABLE_BEGIN(className, #className, nullptr)

#define PREDDESC_END(className)                                                                  \
		};                                                                                           \
		return PredictionDescFinish(&DataDescClass::m_PredMap, s_Entries,                                  \
							  static_cast<int>(std::size(s_Entries)), DataDescClass::m_PredMap.m_pBaseMap); \
	}                                                                                                  \
	_Pragma("GCC diagnostic pop")                                                                      \
	[[maybe_unused]] static datadescmap_t *s_pPredictionDesc_##className = className::SetUpPredictionDescMap();

#define PREDDESC_MEMBER(member, type, flags)                                                         \
	PredictionField(type, #member, offsetof(DataDescClass, member), 1, flags, DATADESC_MEMBER_SIZE(member), 0.0f)
#define PREDDESC_MEMBER_TOLERANT(member, type, flags, tolerance)                                          \
	PredictionField(type, #member, offsetof(DataDescClass, member), 1, flags, DATADESC_MEMBER_SIZE(member), tolerance)
#define PREDDESC_ARRAY(member, type, count, flags)                                                  \
	PredictionField(type, #member, offsetof(DataDescClass, member), count, flags, DATADESC_MEMBER_SIZE(member), 0.0f)
#define PREDDESC_ARRAY_TOLERANT(member, type, count, flags, tolerance)                                   \
	PredictionField(type, #member, offsetof(DataDescClass, member), count, flags, DATADESC_MEMBER_SIZE(member), \
					tolerance)
// An embedded member whose type carries PREDDESC_DECLARE_EMBEDDED (or is predictable itself).
#define PREDDESC_EMBEDDED(member)                                                                   \
	PredictionEmbedded(#member, offsetof(DataDescClass, member),                                      \
					   &decltype(static_cast<DataDescClass *>(nullptr)->member)::m_PredMap, FIELDFLAG_SAVE, \
					   DATADESC_MEMBER_SIZE(member))
