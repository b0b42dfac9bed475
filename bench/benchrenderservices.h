// The drawing benchmarks' render services: a render context whose matrices
// are a fixed view looking down -z from (0, 0, 300) and whose dynamic mesh is
// a CBenchMesh, and a material system that hands it out and finds nothing.
#pragma once

#include "benchmesh.h"
#include "interfaces/iqmaterialsystem.h"
#include "support/nullmatrendercontext.h"

class CBenchRenderContext final : public CNullMatRenderContext
{
public:
	CBenchRenderContext()
	{
		// Looking down -z from (0, 0, 300).
		m_View.SetIdentity();
		m_View[2][3] = -300.0f;
		m_Model.SetIdentity();
	}
	IQMesh *GetDynamicMesh(bool, IQMaterial *) override { return &m_Mesh; }
	void SelectMatrixStack(MatrixStack_t eStack) override { m_eStack = eStack; }
	MatrixStack_t GetMatrixStack() const override { return m_eStack; }
	void LoadIdentity() override { Top().SetIdentity(); }
	void LoadMatrix(const Matrix4x4 &matrix) override { Top() = matrix; }
	void MultiplyMatrix(const Matrix4x4 &matrix) override { Top() = Top() * matrix; }
	void GetMatrix(MatrixStack_t eStack, Matrix4x4 &matrix) const override
	{
		matrix = eStack == MATRIX_STACK_MODEL ? m_Model : m_View;
	}
	int CreateOcclusionQuery() override { return 0; }

	const Matrix4x4 &View() const { return m_View; }
	CBenchMesh m_Mesh;

private:
	Matrix4x4 &Top() { return m_eStack == MATRIX_STACK_MODEL ? m_Model : m_View; }

	Matrix4x4 m_View;
	Matrix4x4 m_Model;
	MatrixStack_t m_eStack = MATRIX_STACK_VIEW;
};

class CBenchMaterialSystem final : public IQMaterialSystem
{
public:
	IQMaterial *FindMaterial(const char *, const char *, bool) override { return nullptr; }
	IQTexture *FindTexture(const char *, const char *, bool) override { return nullptr; }
	IQMatRenderContext *GetRenderContext() override { return &m_Context; }
	void *QueryInterface(const char *) override { return nullptr; }
	CBenchRenderContext m_Context;
};
