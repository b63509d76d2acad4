#pragma once
// TListaObjetosFiscal: the owning object list under every repeatable group of the NF-e model.
// Items live on the heap, so a reference to an item stays valid while the list grows; clearing or
// destroying the list frees them. Copying a list copies its items (deep copy): two lists never
// share an item.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace nfe {

template <class T>
class TListaObjetosFiscal {
  using Vetor = std::vector<std::unique_ptr<T>>;

  template <class It, class V>
  class Iterador {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = V*;
    using reference = V&;
    Iterador() = default;
    explicit Iterador(It it) : it_(it) {}
    reference operator*() const { return **it_; }
    pointer operator->() const { return it_->get(); }
    Iterador& operator++() { ++it_; return *this; }
    Iterador operator++(int) { Iterador t = *this; ++it_; return t; }
    Iterador& operator--() { --it_; return *this; }
    difference_type operator-(const Iterador& o) const { return it_ - o.it_; }
    Iterador operator+(difference_type n) const { return Iterador(it_ + n); }
    bool operator==(const Iterador& o) const { return it_ == o.it_; }

  private:
    It it_{};
  };

public:
  using iterator = Iterador<typename Vetor::iterator, T>;
  using const_iterator = Iterador<typename Vetor::const_iterator, const T>;

  TListaObjetosFiscal() = default;
  TListaObjetosFiscal(const TListaObjetosFiscal& o) { CopiarItens(o); }
  TListaObjetosFiscal(TListaObjetosFiscal&&) noexcept = default;
  TListaObjetosFiscal& operator=(const TListaObjetosFiscal& o) {
    if (this != &o) {
      TListaObjetosFiscal copia(o);
      itens_.swap(copia.itens_);
    }
    return *this;
  }
  TListaObjetosFiscal& operator=(TListaObjetosFiscal&&) noexcept = default;
  ~TListaObjetosFiscal() = default;

  int Count() const { return static_cast<int>(itens_.size()); }
  bool Empty() const { return itens_.empty(); }

  // A new item (its own groups and lists built by its constructor), appended.
  T& New() {
    itens_.push_back(std::make_unique<T>());
    return *itens_.back();
  }
  T& Add() { return New(); }
  // A new item inserted before `indice`.
  T& Insert(int indice) {
    Verificar(indice, true);
    auto it = itens_.insert(itens_.begin() + indice, std::make_unique<T>());
    return **it;
  }

  T& GetItem(int indice) { Verificar(indice, false); return *itens_[indice]; }
  const T& GetItem(int indice) const { Verificar(indice, false); return *itens_[indice]; }
  T& operator[](int indice) { return GetItem(indice); }
  const T& operator[](int indice) const { return GetItem(indice); }
  T& Items(int indice) { return GetItem(indice); }
  const T& Items(int indice) const { return GetItem(indice); }
  // Puts the item at that index; the list takes it over and frees the one it replaces.
  void SetItem(int indice, std::unique_ptr<T> item) {
    Verificar(indice, false);
    if (!item) throw std::invalid_argument("TListaObjetosFiscal::SetItem: item vazio");
    itens_[indice] = std::move(item);
  }

  void Delete(int indice) {
    Verificar(indice, false);
    itens_.erase(itens_.begin() + indice);
  }
  void Clear() { itens_.clear(); }
  void Assign(const TListaObjetosFiscal& o) { *this = o; }

  // Stable sort by a "comes before" comparison of two items.
  void Sort(const std::function<bool(const T&, const T&)>& antes) {
    std::stable_sort(itens_.begin(), itens_.end(),
                     [&](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) { return antes(*a, *b); });
  }

  iterator begin() { return iterator(itens_.begin()); }
  iterator end() { return iterator(itens_.end()); }
  const_iterator begin() const { return const_iterator(itens_.begin()); }
  const_iterator end() const { return const_iterator(itens_.end()); }

private:
  void CopiarItens(const TListaObjetosFiscal& o) {
    itens_.reserve(o.itens_.size());
    for (const auto& i : o.itens_) itens_.push_back(std::make_unique<T>(*i));
  }
  void Verificar(int indice, bool fimPermitido) const {
    int limite = Count() + (fimPermitido ? 1 : 0);
    if (indice < 0 || indice >= limite)
      throw std::out_of_range("Índice de lista fora dos limites (" + std::to_string(indice) + ")");
  }

  Vetor itens_;
};

}  // namespace nfe
