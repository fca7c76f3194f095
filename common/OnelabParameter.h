// common/OnelabParameter.h: the OneLab parameters (number, string, region, function) and
// their text form, version "1.05": fields each followed by a NUL byte, NULs inside texts
// written as blanks. Parameters are values; every container owns its copies.
#ifndef KESTRUM_ONELABPARAMETER_H
#define KESTRUM_ONELABPARAMETER_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace onelab {

class parameter {
 public:
  std::string name;
  std::string label;
  std::string help;
  std::set<std::string> clients;
  bool changed = true;
  bool keepUnchanged = false;
  bool visible = true;
  bool readOnly = false;
  std::map<std::string, std::string> attributes;

  explicit parameter(const std::string &name = "", const std::string &label = "",
                     const std::string &help = "");
  virtual ~parameter();
  virtual std::string typeName() const = 0;
  // toText: fields 1 to 13 here; each type appends its own.
  virtual std::string toText() const;
  // fromText: the position behind the last field read (fieldEnd when the text is used
  // up), or 0 when the version or the type word is not this one's; then nothing changes.
  virtual std::uint64_t fromText(const std::string &msg);
  void addClient(const std::string &client) { clients.insert(client); }

  // The end marker of a reader's position: the text is used up.
  static const std::string::size_type fieldEnd = std::string::npos;
  // nextField: the bytes from pos to the next NUL (or the end); pos moves behind the NUL,
  // or to fieldEnd. At fieldEnd it gives "" and stays.
  static std::string nextField(const std::string &msg, std::string::size_type &pos);
  // blankSeparators: the text with every NUL byte replaced by a blank.
  static std::string blankSeparators(const std::string &text);

 protected:
  // The merge steps every type shares: clients added, label and help copied, attributes
  // replaced (visible and readOnly are the number's and string's own step).
  void mergeBaseFrom(const parameter &p);
};

class number : public parameter {
 public:
  double value = 0.;
  double min = -1e200;
  double max = 1e200;
  double step = 0.;
  int index = 0;
  std::vector<double> choices;
  std::map<double, std::string> labelsByValue;

  explicit number(const std::string &name = "");
  std::string typeName() const override { return "number"; }
  std::string toText() const override;
  std::uint64_t fromText(const std::string &msg) override;
  void mergeFrom(const number &p);
};

class string : public parameter {
 public:
  std::string value;
  std::string kind = "generic";
  std::vector<std::string> choices;

  explicit string(const std::string &name = "", const std::string &value = "",
                  const std::string &label = "", const std::string &help = "");
  std::string typeName() const override { return "string"; }
  std::string toText() const override;
  std::uint64_t fromText(const std::string &msg) override;
  void mergeFrom(const string &p);
};

class region : public parameter {
 public:
  std::set<std::string> value;
  int dimension = -1;
  std::vector<std::set<std::string>> choices;

  explicit region(const std::string &name = "");
  std::string typeName() const override { return "region"; }
  std::string toText() const override;
  std::uint64_t fromText(const std::string &msg) override;
  void mergeFrom(const region &p);
};

class function : public parameter {
 public:
  std::map<std::string, std::string> value;
  std::vector<std::map<std::string, std::string>> choices;

  explicit function(const std::string &name = "");
  std::string typeName() const override { return "function"; }
  std::string toText() const override;
  std::uint64_t fromText(const std::string &msg) override;
  void mergeFrom(const function &p);
};

}  // namespace onelab

#endif
