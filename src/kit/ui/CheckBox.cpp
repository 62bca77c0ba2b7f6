#include "kit/ui/CheckBox.h"

#include "kit/Reflect.h"
#include "kit/ui/NineSliceSprite.h"

namespace kit {

namespace {

constexpr const char* kBoxSkin = "flixel/flixel-ui/img/check_box.png";
constexpr const char* kMarkSkin = "flixel/flixel-ui/img/check_mark.png";

SpritePtr picture(const char* path) {
  auto s = std::make_shared<Sprite>();
  s->loadGraphic(NineSliceSprite::loadSource(path));
  return s;
}

}  // namespace

CheckBox::CheckBox(double x, double y, SpritePtr boxSprite, SpritePtr markSprite, const std::string& label,
                   double labelWidth, std::function<void()> onClick)
    : UIGroup(x, y), callback(std::move(onClick)), labelWidth_(labelWidth) {
  box = boxSprite ? std::move(boxSprite) : picture(kBoxSkin);
  mark = markSprite ? std::move(markSprite) : picture(kMarkSkin);
  // The mark centred on the box.
  mark->x = box->x + (box->width - mark->width) / 2;
  mark->y = box->y + (box->height - mark->height) / 2;
  button = std::make_shared<UIButton>(0, 0, label, nullptr, false, true);
  button->label->setFormat("", 8, colors::WHITE, TextAlign::Left, BorderStyle::Outline, colors::BLACK);
  button->label->setFieldWidth(labelWidth > 0 ? labelWidth : 1);
  std::weak_ptr<int> life = life_;
  button->onUp.callback = [this, life] {
    if (!life.expired()) click();
  };
  fit(labelWidth_);
  add(box);
  add(mark);
  add(button);
  mark->visible = checked;
}

void CheckBox::fit(double labelWidth) {
  if (!(labelWidth > 0)) labelWidth = 0;
  const double w = textIsClickable ? box->width + box_space + labelWidth : box->width;
  // Box and button are in the same terms (relative before they are added, world after).
  button->loadBlank(w, box->height);
  button->x = box->x;
  button->y = box->y + (box->height - button->height) / 2 + textY;
  // The label right of the box, beyond the gap, centred on the box's height.
  const Point c = button->labelCentering();
  button->setAllLabelOffsets(box->width + box_space + textX - c.x, 0);
  button->refresh();
}

void CheckBox::setText(const std::string& text) {
  button->setText(text);
  refit_ = true;
}

void CheckBox::setParams(const Value& list) {
  Value p = list.isArray() ? list : Value::array({});
  Value entry = Value::map();
  entry.set("name", Value("checked"));
  entry.set("value", Value(false));
  p.push(entry);
  params = p;
}

void CheckBox::click() {
  if (!visible) return;
  // The callback may remove or destroy the check box: it is kept alive through the call, and the
  // event goes out with what it held then.
  auto keep = weak_from_this().lock();
  checked = !checked;
  mark->visible = checked;
  const bool now = checked;
  const UIWidget before = *this;
  if (callback) {
    auto call = callback;
    call();
  }
  ui::raise(before, CLICK_EVENT, this, Value(now));
}

void CheckBox::update(double elapsed) {
  if (refit_) {
    refit_ = false;
    fit(button->label->textWidth());
  }
  sync();  // a change of the group's own visibility reaches every member first
  mark->visible = checked;
  UIGroup::update(elapsed);
}

void CheckBox::draw() {
  sync();
  mark->visible = checked;
  UIGroup::draw();
}

KIT_REFLECT_CLASS(kit::CheckBox, "flixel.addons.ui.FlxUICheckBox") {
  cls.base<kit::SpriteGroup>();
  cls.field("checked", &kit::CheckBox::checked);
  cls.field("name", &kit::CheckBox::name);
  cls.field("broadcastToFlxUI", &kit::CheckBox::broadcastToFlxUI);
  cls.property("text", [](kit::CheckBox& c) { return c.text(); }, [](kit::CheckBox& c, std::string t) { c.setText(t); });
}

}  // namespace kit
