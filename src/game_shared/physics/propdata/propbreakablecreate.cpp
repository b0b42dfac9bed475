/*
 * Breaks an object into pieces in one pass: the piece limit is settled, the model's break blocks
 * are read, and the entity room is checked before anything is made. If the blocks list pieces,
 * each is placed on the owner or by its offset, created, and pushed away from the break's origin.
 * Otherwise random models of the entity's chunk set are scattered through its box and turned to
 * match its shape. Both ways create pieces through PropBreakableCreatePiece and pass over one that
 * fails, so a break may yield fewer pieces than were counted.
 */
#include "game_shared/physics/propdata/propbreakablecreate.h"

#include "game_shared/collision/collisiongroups.h"
#include "game_shared/physics/propdata/breakablewithpropdata.h"
#include "game_shared/physics/propdata/breakblocks.h"
#include "game_shared/physics/propdata/propdata.h"
#include "game_shared/physics/propdata/propdataservices.h"
#include "interfaces/edict.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <strings.h>
#include <utility>
#include <vector>

namespace
{
// Both libraries define it; the client's copy follows the server's value.
ConVar props_break_max_pieces("props_break_max_pieces", "-1", FCVAR_SHARED_VALUE,
							  "Maximum prop breakable piece count (-1 = model default)");

// Every model of this game has one skin family.
constexpr int BREAK_MODEL_SKIN_FAMILIES = 1;

// A null result covers a missing model service as well as an unknown name; index 0 counts as
// unknown too.
const modeldata_t *BreakModelData(const char *pszModelName)
{
	if (!g_pModelInfo)
		return nullptr;
	const int modelIndex = g_pModelInfo->GetModelIndex(pszModelName);
	return modelIndex > 0 ? g_pModelInfo->GetModel(modelIndex) : nullptr;
}

// The attachment's number (from 0) among the model's, -1 when it has none of that name.
int BreakModelAttachment(const modeldata_t *pModel, const char *pszName)
{
	// A null model gives a count of 0, so the model service is not touched when it is absent.
	const int count = pModel ? g_pModelInfo->GetAttachmentCount(pModel) : 0;
	for (int i = 0; i < count; ++i)
	{
		const char *pszAttachment = g_pModelInfo->GetAttachmentName(pModel, i);
		if (pszAttachment && !strcasecmp(pszAttachment, pszName))
			return i;
	}
	return -1;
}

// The model-space position of the model's attachment "placementOrigin".
bool BreakPlacementOrigin(const modeldata_t *pModel, Vector &origin)
{
	const int attachment = BreakModelAttachment(pModel, "placementOrigin");
	Matrix3x4 local;
	if (attachment < 0 || !g_pModelInfo->GetAttachmentLocalMatrix(pModel, attachment, local))
		return false;
	// Column 3 of the matrix holds the translation. The output is written only on success, so
	// callers can preset a fallback value.
	GetMatrixColumn(local, 3, origin);
	return true;
}

// The number of pieces the room check counts.
int BreakPiecesToCount(const std::vector<BreakModelDesc_t> &pieces, CBaseEntity *pEntity, int maxPieces)
{
	// A set limit is counted in full, even when the model lists fewer pieces, so the room check
	// may ask for more than will be made.
	if (maxPieces != -1)
		return maxPieces;
	if (!pieces.empty())
	{
		int known = 0;
		// Pieces with unknown models are left out here because CreateExplicitPieces skips them as
		// well.
		for (const BreakModelDesc_t &piece : pieces)
			known += BreakModelData(piece.m_ModelName.c_str()) ? 1 : 0;
		return known;
	}
	auto *pBreakable = dynamic_cast<IBreakableWithPropData *>(pEntity);
	if (!pBreakable || pBreakable->GetBreakModelSet() == STRING_NONE)
		return 0;
	return pBreakable->GetBreakPieceCount();
}

// The piece placed on the owner's bone or attachment; false when the name
// names neither.
bool PlaceBreakPieceOnOwner(CPropDataAnimating *pOwner, const BreakModelDesc_t &desc,
							const modeldata_t *pPieceModel, Vector &position, QAngle &angles)
{
	if (desc.m_bPlacementIsBone)
	{
		const int bone = PropDataFindBone(pOwner, desc.m_PlacementName.c_str());
		if (bone < 0)
			return false;
		pOwner->GetBonePosition(bone, position, angles);
		return true;
	}
	const int attachment = BreakModelAttachment(pPieceModel, desc.m_PlacementName.c_str());
	// The lookup numbers attachments from 0 and GetAttachment from 1, hence the added 1.
	return attachment >= 0 && pOwner->GetAttachment(attachment + 1, position, angles);
}

struct BreakOwner_t
{
	CBaseEntity *m_pEntity = nullptr;
	CPropDataAnimating *m_pAnimating = nullptr;
	int m_nSkin = 0;
};

// Makes the listed pieces in order. One that cannot be created does not stop those after it.
void CreateExplicitPieces(const std::vector<BreakModelDesc_t> &pieces, const BreakOwner_t &owner,
						  const Vector &parentOrigin, IPhysicsObject *pPhysics, const BreakParams_t &params,
						  int maxPieces)
{
	for (size_t i = 0; i < pieces.size(); ++i)
	{
		const BreakModelDesc_t &desc = pieces[i];
		const modeldata_t *pPieceModel = BreakModelData(desc.m_ModelName.c_str());
		if (!pPieceModel)
			continue;
		// The limit is compared with the place in the list, not with the pieces made. With a limit
		// of 3 and an unknown second model, two pieces at most are created.
		if (maxPieces != -1 && static_cast<int>(i) >= maxPieces)
			break;
		Vector position(0.0f, 0.0f, 0.0f);
		QAngle angles = params.m_Angles;
		const bool bPlaced = owner.m_pAnimating && !desc.m_PlacementName.empty() &&
							 PlaceBreakPieceOnOwner(owner.m_pAnimating, desc, pPieceModel, position, angles);
		// Without a usable bone or attachment the piece is placed by its offset, in the space of
		// the breaking object. With an offset of (10,0,0), a piece origin of (4,0,0) and a parent
		// origin of (1,0,0), local is (3,0,0) and the piece lands at (7,0,0) before the transform.
		if (!bPlaced)
		{
			Matrix3x4 transform;
			AnglesOriginToMatrix3x4(params.m_Angles, params.m_Origin, transform);
			Vector local = parentOrigin;
			Vector pieceOrigin;
			if (BreakPlacementOrigin(pPieceModel, pieceOrigin))
				local = pieceOrigin - parentOrigin;
			TransformPoint(desc.m_Offset - local, transform, position);
		}
		Vector velocity = params.m_Velocity;
		// The physics object's velocity at this point replaces the passed one, so on a spinning
		// object pieces far from the axis leave faster. This needs the final position, so it comes
		// after the placement.
		if (pPhysics)
			pPhysics->GetVelocityAtPoint(position, &velocity);
		const int skin = owner.m_nSkin > BREAK_MODEL_SKIN_FAMILIES ? 0 : owner.m_nSkin;
		CBaseEntity *pPiece = PropBreakableCreatePiece(owner.m_pEntity, desc, position, angles, velocity,
													   params.m_AngularVelocity, skin, params);
		if (!pPiece || desc.m_flBurstScale == 0.0f)
			continue;
		Vector direction = position - params.m_Origin;
		// A piece exactly at the break's origin gives no direction to push in, so the centre of
		// the created piece is used instead.
		if (direction == Vector(0.0f, 0.0f, 0.0f))
			direction = pPiece->WorldSpaceCenter() - params.m_Origin;
		VectorNormalize(direction);
		IPhysicsObject *objects[BREAK_PIECE_MAX_OBJECTS];
		const Vector burst = direction * desc.m_flBurstScale;
		// A ragdoll has several physics objects, and each gets the same burst so that the whole
		// piece moves together. The array size caps how many are pushed.
		const int count = pPiece->GetPhysicsObjectList(objects, BREAK_PIECE_MAX_OBJECTS);
		for (int object = 0; object < count; ++object)
			objects[object]->AddVelocity(&burst, nullptr);
	}
}

// The axis of the largest component, ties going to the later axis.
int BreakLargestAxis(const Vector &size)
{
	// For a size of (4,4,2) the second axis wins the tie and the result is 1.
	int largest = 0;
	for (int axis = 1; axis < 3; ++axis)
	{
		if (size[axis] >= size[largest])
			largest = axis;
	}
	return largest;
}

// Turns a chunk so that its longest sides lie along the entity's.
void AlignBreakChunk(CBaseEntity *pEntity, CBaseEntity *pPiece, const QAngle &angles)
{
	Matrix3x4 rotation;
	AnglesToMatrix3x4(angles, rotation);
	Vector entitySize = pEntity->CollisionProp()->OBBSize();
	Vector pieceSize = pPiece->CollisionProp()->OBBSize();
	std::vector<std::pair<int, int>> swaps;
	const int entityAxis = BreakLargestAxis(entitySize);
	const int pieceAxis = BreakLargestAxis(pieceSize);
	if (entityAxis != pieceAxis)
		swaps.emplace_back(entityAxis, pieceAxis);
	entitySize[entityAxis] = 0.0f;
	pieceSize[entityAxis] = 0.0f;
	const int entityNext = BreakLargestAxis(entitySize);
	const int pieceNext = BreakLargestAxis(pieceSize);
	if (entityNext != pieceNext)
		swaps.emplace_back(entityNext, pieceNext);
	// The recorded swaps are applied last to first. Rotations do not commute, so another order
	// could give another orientation.
	for (auto swap = swaps.rbegin(); swap != swaps.rend(); ++swap)
	{
		Vector first;
		Vector second;
		GetMatrixColumn(rotation, swap->first, first);
		GetMatrixColumn(rotation, swap->second, second);
		SetMatrixColumn(second, swap->first, rotation);
		// Exchanging two columns alone would mirror the matrix. Negating one of them keeps it a
		// pure rotation, which the conversion to angles needs.
		SetMatrixColumn(-first, swap->second, rotation);
	}
	QAngle aligned;
	Matrix3x4ToAngles(rotation, aligned);
	// The physics object is turned along with the entity so that the two agree; its position is
	// read back first and kept.
	if (IPhysicsObject *pObject = pPiece->GetPhysicsObject())
	{
		Vector position;
		pObject->GetPosition(&position, nullptr);
		pObject->SetPosition(position, aligned, true);
	}
	pPiece->SetAbsAngles(aligned);
}

// Makes up to the entity's piece count of random chunks, fewer under a limit. Each is aligned
// after creation, since its box size is not known before.
void CreateGenericChunks(CBaseEntity *pEntity, IBreakableWithPropData *pBreakable, const BreakParams_t &params,
						 int maxPieces)
{
	const char *pszSet = STRING(pBreakable->GetBreakModelSet());
	const Vector size = pEntity->CollisionProp()->OBBSize();
	// For a box of (40,2,60) this finds axis 1, so y is fixed at the middle while x and z range
	// over the full box. In a cube the last axis is taken.
	int thinnest = 0;
	for (int axis = 1; axis < 3; ++axis)
	{
		if (size[axis] <= size[thinnest])
			thinnest = axis;
	}
	// Pieces start on the plane halfway through the box's thinnest side.
	Vector minFractions(0.0f, 0.0f, 0.0f);
	Vector maxFractions(1.0f, 1.0f, 1.0f);
	minFractions[thinnest] = maxFractions[thinnest] = 0.5f;
	for (int i = 0; i < pBreakable->GetBreakPieceCount() && (maxPieces == -1 || i < maxPieces); ++i)
	{
		const char *pszModel = PropData().PickBreakableChunkModel(pszSet, pBreakable->GetMaxBreakPieceSize());
		BreakModelDesc_t desc;
		desc.m_ModelName = pszModel ? pszModel : "";
		desc.m_flFadeTime = EngineRandomFloat(5.0f, 10.0f);
		desc.m_flBurstScale = params.m_flDefaultBurstScale;
		desc.m_nCollisionGroup = COLGROUP_DEBRIS;
		Vector position;
		pEntity->CollisionProp()->RandomPointInBounds(minFractions, maxFractions, &position);
		// Chunks fly straight away from the break's origin at the default burst scale as speed.
		// The breaking object's own velocity is not added here.
		Vector velocity = position - params.m_Origin;
		VectorNormalize(velocity);
		velocity *= params.m_flDefaultBurstScale;
		const QAngle angles = pEntity->GetAbsAngles();
		CBaseEntity *pPiece = pszModel ? PropBreakableCreatePiece(pEntity, desc, position, angles, velocity,
																  Vector(0.0f, 0.0f, 0.0f),
																  pBreakable->GetBreakSkin(), params)
									   : nullptr;
		// A set without a model and a piece that could not be created both end in the warning, and
		// the loop goes on with the next chunk.
		if (pPiece)
			AlignBreakChunk(pEntity, pPiece, angles);
		else
			DevWarning("PropBreakableCreateAll: Could not create model %s\n", desc.m_ModelName.c_str());
	}
}
} // namespace

ConVar &PropsBreakMaxPieces()
{
	return props_break_max_pieces;
}

int PropBreakableMaxPieces(int requestedMax, int consoleLimit, bool ignoreLimit)
{
	// With a limit of 5, requests of -1 and 8 become 5 and a request of 3 stays 3. A requested -1
	// survives only when no limit applies.
	if (ignoreLimit || consoleLimit == -1)
		return requestedMax;
	return requestedMax == -1 || requestedMax > consoleLimit ? consoleLimit : requestedMax;
}

bool PropBreakableHasRoom(int entityCount, int pieceCount)
{
	// The sum is widened so that large counts cannot overflow int. Zero pieces pass even when the
	// entity list is full.
	return pieceCount == 0 ||
		   static_cast<long long>(entityCount) + pieceCount + BREAK_PIECE_SPARE_ENTITIES < MAX_EDICTS;
}

void PropBreakableCreateAll(int modelIndex, IPhysicsObject *pPhysics, const BreakParams_t &params,
							CBaseEntity *pEntity, int maxPieces, bool ignoreLimit)
{
	maxPieces = PropBreakableMaxPieces(maxPieces, props_break_max_pieces.GetInt(), ignoreLimit);
	std::vector<BreakModelDesc_t> pieces;
	ReadBreakBlocks(pieces, modelIndex, params.m_flDefaultBurstScale, params.m_nDefaultCollisionGroup);
	// The check is all or nothing: without room for the whole count, no piece is made.
	if (!PropBreakableHasRoomFor(BreakPiecesToCount(pieces, pEntity, maxPieces)))
		return;
	const modeldata_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(modelIndex) : nullptr;
	const char *pszCollision = pModel ? g_pModelInfo->GetCollisionText(pModel) : nullptr;
	if (!pszCollision || !*pszCollision)
		return;
	BreakOwner_t owner;
	// With a physics object, the entity stored in its game data becomes the owner of explicit
	// pieces, in place of the one passed in. That pointer must be null or a CBaseEntity.
	owner.m_pEntity = pPhysics ? static_cast<CBaseEntity *>(pPhysics->GetGameData()) : pEntity;
	owner.m_pAnimating = owner.m_pEntity ? owner.m_pEntity->GetBaseAnimating() : nullptr;
	owner.m_nSkin = owner.m_pAnimating ? owner.m_pAnimating->m_nSkin : 0;
	Vector parentOrigin(0.0f, 0.0f, 0.0f);
	// The result is ignored on purpose: without the attachment the parent origin stays zero.
	BreakPlacementOrigin(pModel, parentOrigin);
	if (!pieces.empty())
	{
		// Listed pieces rule out generic chunks, even when none of them could be created.
		CreateExplicitPieces(pieces, owner, parentOrigin, pPhysics, params, maxPieces);
		return;
	}
	auto *pBreakable = dynamic_cast<IBreakableWithPropData *>(pEntity);
	if (pBreakable && pBreakable->GetBreakModelSet() != STRING_NONE && pBreakable->GetBreakPieceCount() > 0)
		CreateGenericChunks(pEntity, pBreakable, params, maxPieces);
}
