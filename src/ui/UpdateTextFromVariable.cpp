/*
 * Polls the variable each frame and touches the label only when the formatted text differs.
 */
#include "ui/UpdateTextFromVariable.h"

#include <cstdio>

#include "common/FloatVariable.h"
#include "platform/render/TextLabel.h"

void UpdateTextFromVariable::Fields(FieldVisitor& v) { Visit(v, "floatVar", floatVar); }

void UpdateTextFromVariable::Start() { _textMesh = gameObject()->GetComponent<TextLabel>(); }

std::string UpdateTextFromVariable::Format(float value) {
  char buf[32];
  // Seven significant digits hide float noise, so 0.1f gives "0.1"; from 10000000 up the result
  // turns to "1e+07".
  std::snprintf(buf, sizeof buf, "%.7g", double(value));
  return buf;
}

void UpdateTextFromVariable::Update() {
  TextLabel* label = _textMesh.get();
  FloatVariable* var = floatVar.get();
  if (!label || !var) return;
  std::string text = Format(var->value);
  if (text != label->text) label->SetText(text);
}
