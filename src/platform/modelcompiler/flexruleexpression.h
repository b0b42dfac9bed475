// Compiles the expression of a flex rule into its operations, in the order the
// model code runs them on its stack. An expression is written as arithmetic:
// numbers, flex controller names, "%NAME" for the value of a flex descriptor
// an earlier rule computes, the operators + - * / with the usual precedence,
// unary minus, and parentheses, e.g. "right_lid_raiser * 0.5 + %blink".
#pragma once

#include "modeldesc.h"

#include <string>
#include <string_view>
#include <vector>

// False with the reason when the expression is malformed or names a controller
// or descriptor the model does not have. Names compare without regard to case.
bool CompileFlexRuleExpression(std::string_view expression, const std::vector<FlexControllerDesc_t> &controllers,
							   const std::vector<std::string> &descriptors, std::vector<FlexOpDesc_t> &ops,
							   std::string &error);
