#pragma once

#include <QObject>

class QWidget;

namespace vemora::inspector {

class InputPanel;
class InspectorContext;

// The Download button: an object's observations from the MPC object page,
// following its download links, with the NEOCP/PCCP loader as fall-back.
class ObjectDownload : public QObject {
  Q_OBJECT

 public:
  ObjectDownload(InspectorContext& context, InputPanel& input, QWidget* window);

  void _download_object_data();

 private:
  InspectorContext& context_;
  InputPanel& input_;
  QWidget* window_;
};

}  // namespace vemora::inspector
