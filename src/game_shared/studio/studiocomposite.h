// StudioComposite_t: the merged view of a model and the models it includes:
// one list each of sequences, animations, attachments, pose parameters, nodes
// and autoplay IK locks, and per member model the maps between its own numbers
// and the merged ones. The host's model service builds and owns it; the model
// code only reads it.
#pragma once

#include "game_shared/studio/studiomodelservice.h"
#include "ostrum1/containers/utlvector.h"

struct StudioHeader_t;

struct StudioCompositeSeq_t
{
	int m_nFlags;	 // copied from the sequence
	int m_nActivity; // copied from the sequence
	int m_nGroup;
	int m_nIndex; // the sequence's number in its group's model
};

struct StudioCompositeRef_t
{
	int m_nGroup;
	int m_nIndex; // the record's number in its group's model
};

struct StudioCompositeGroup_t
{
	StudioModelHandle_t m_hModel = STUDIO_MODEL_HANDLE_INVALID;
	CUtlVector<int> m_BoneMap;				  // per root-model bone: the member's bone, -1 for none
	CUtlVector<int> m_MasterBoneMap;		  // per member bone: the root-model bone, -1 for none
	CUtlVector<int> m_MasterSequenceMap;	  // per member record: its merged number
	CUtlVector<int> m_MasterAnimationMap;
	CUtlVector<int> m_MasterAttachmentMap;	  // -1 for a dropped attachment
	CUtlVector<int> m_MasterPoseParameterMap;
	CUtlVector<int> m_MasterNodeMap; // merged node entry numbers (merged node number - 1)
};

struct StudioComposite_t
{
	CUtlVector<StudioCompositeSeq_t> m_Sequences;
	CUtlVector<StudioCompositeRef_t> m_Animations;
	CUtlVector<StudioCompositeRef_t> m_Attachments;
	CUtlVector<StudioCompositeRef_t> m_PoseParameters;
	CUtlVector<StudioCompositeGroup_t> m_Groups; // group 0 is the including model
	CUtlVector<StudioCompositeRef_t> m_Nodes;	 // merged node k + 1 is entry k
	CUtlVector<StudioCompositeRef_t> m_IKLocks;
	CUtlVector<unsigned short> m_AutoplaySequences;

	// Appends the model as group nGroup, then the models it includes, depth
	// first, each as a new group. Group 0 is the including model itself. Each
	// group's handle, group 0's too, is set before its model is appended: the
	// records merged from earlier groups are read through the model service by
	// those handles. A model already among the groups is not appended again, so
	// models that include each other end.
	void AppendModel(int nGroup, StudioHeader_t *pModel);

	// The header of a group other than 0, through the model service; null when
	// it knows none.
	StudioHeader_t *MemberHeader(int nGroup) const;

private:
	void AppendBones(int nGroup, StudioHeader_t &root, const StudioHeader_t &model);
	void AppendAttachments(int nGroup, StudioHeader_t &root, const StudioHeader_t &model);
	void AppendAutoplayLocks(int nGroup, const StudioHeader_t &model);
	void AppendIncludes(const StudioHeader_t &model);
	bool HasGroupFor(StudioModelHandle_t hModel) const;
	void RebuildAutoplaySequences();
};
