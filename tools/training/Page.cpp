#include "TrainingServer.h"

// The prescription-entry page: it lays the request out at its fixed positions, compresses it as
// one stored DEFLATE block, sends it after one framing byte with "Content-Language", and shows
// the server's answer.
const char* const TrainingServer::Page = R"page(<!DOCTYPE html>
<html lang="tr"><head><meta charset="utf-8"><title>Bağ-Kur Reçete Girişi (Eğitim)</title>
<style>
body { font: 13px sans-serif; margin: 8px; background: #f4f6f8; }
h1 { font-size: 16px; color: #a00; margin: 0 0 6px; }
fieldset { margin: 4px 0; } label { display: inline-block; min-width: 110px; }
input { font: 12px monospace; } .q { width: 3em; } .b { width: 11em; }
#answer { white-space: pre; font: 12px monospace; background: #fff; border: 1px solid #999; padding: 4px; min-height: 4em; }
</style></head><body>
<h1>Bağ-Kur Reçete Girişi — Eğitim Sunucusu</h1>
<fieldset><legend>Reçete</legend>
<label>Bağ-Kur No</label><input id="bagkurno" value="1234567890" maxlength="10">
<label>Yak. Kod</label><input id="yakkod" value="0001" maxlength="4"><br>
<label>Karne No</label><input id="karneno" value="123456789" maxlength="9">
<label>Hasta Kodu</label><input id="sagkurkod" value="00000001" maxlength="8"><br>
<label>Dr. Dip. No</label><input id="dokdipno" value="1112223334" maxlength="10">
<label>Reçete Tipi</label><input id="rectip" value="N" maxlength="1"><br>
<label>Alış Tarihi</label><input id="alistar" type="date">
<label>Reçete Tarihi</label><input id="rectar" type="date">
</fieldset>
<fieldset><legend>İlaçlar (barkod, miktar, doz, kullanım)</legend><div id="lines"></div></fieldset>
<fieldset><legend>Enjeksiyon (miktar, barkod)</legend><div id="enj"></div></fieldset>
<label>Hata</label><select id="fault"><option value="">yok</option><option value="zero-net">net tutar 0</option>
<option value="slow">yavaş cevap</option><option value="split">iki parça cevap</option></select>
<button id="send">Reçeteyi Gönder</button> <button id="cancel">Son Reçeteyi İptal Et</button>
<div id="answer"></div>
<script>
const today = new Date().toISOString().slice(0, 10);
for (const id of ['alistar', 'rectar']) document.getElementById(id).value = today;
const lines = document.getElementById('lines');
for (let i = 0; i < 10; i++) {
  lines.insertAdjacentHTML('beforeend', `<div><input class="b" id="bar${i}" maxlength="13">
    <input class="q" id="q1_${i}" value="1"><input class="q" id="q2_${i}" value="1"><input class="q" id="q3_${i}" value="1"></div>`);
}
const enj = document.getElementById('enj');
for (let i = 0; i < 3; i++) {
  enj.insertAdjacentHTML('beforeend', `<div><input class="q" id="eq${i}" value="1"><input class="b" id="eb${i}" maxlength="13"></div>`);
}
const v = id => document.getElementById(id).value.trim();
const pad = (s, n, c = ' ', right = false) => { s = String(s).slice(0, n); const p = c.repeat(n - s.length); return right ? p + s : s + p; };
const num = (s, n) => pad(String(parseInt(s || '0', 10) || 0), n, '0', true);
const ymd = s => (s || today).replace(/-/g, '');
function put(t, pos, s) { for (let i = 0; i < s.length; i++) t[pos - 1 + i] = s[i]; }

function requestMessage() {
  const t = Array(197).fill(' ');
  put(t, 1, 'JP002208'); put(t, 9, '32I');
  put(t, 47, ymd(v('alistar'))); put(t, 61, pad(v('bagkurno'), 10)); put(t, 71, pad(v('yakkod'), 4));
  put(t, 75, pad(v('karneno'), 9)); put(t, 104, pad(v('sagkurkod'), 8)); put(t, 112, ymd(v('rectar')));
  put(t, 128, pad(v('dokdipno'), 10)); put(t, 138, pad(v('rectip'), 1));
  for (let i = 0; i < 3; i++) {
    const bar = v('eb' + i);
    put(t, 150 + 16 * i, bar ? num(v('eq' + i), 3) + pad(bar, 13) : '0'.repeat(16));
  }
  let body = '';
  for (let i = 0; i < 10; i++) {
    const bar = v('bar' + i);
    if (bar) body += pad(bar, 13) + num(v('q1_' + i), 3) + num(v('q2_' + i), 3) + num(v('q3_' + i), 3) + ' '.repeat(30);
  }
  return t.join('') + body + ymd(today) + ' '.repeat(44);
}

// One stored DEFLATE block (a valid raw DEFLATE stream), after one framing byte.
function framed(text) {
  const data = new TextEncoder().encode(text);
  const n = data.length, out = new Uint8Array(6 + n);
  out[0] = 1; out[1] = 1; out[2] = n & 255; out[3] = n >> 8; out[4] = ~n & 255; out[5] = (~n >> 8) & 255;
  out.set(data, 6);
  return out;
}

let lastIslemNo = '';
function send(text) {
  const xhr = new XMLHttpRequest();
  const fault = v('fault');
  xhr.open('POST', '/BEOS/servlet' + (fault ? '?fault=' + fault : ''));
  xhr.setRequestHeader('Content-Language', 'tr');
  xhr.responseType = 'arraybuffer';
  xhr.onload = () => {
    const raw = xhr.getResponseHeader('X-Bagkur-Answer');
    if (xhr.status !== 200 || !raw) { show('Hata: ' + xhr.status); return; }
    const a = decodeURIComponent(raw);
    if (a.includes('26I')) { show('Reçete iptal edildi, İşlem No: ' + a.slice(-6)); return; }
    lastIslemNo = a.substr(54, 6);
    show('İşlem No: ' + lastIslemNo + '\nHasta: ' + a.substr(60, 17).trim() + ' ' + a.substr(77, 17).trim() +
         '\nReçete Tutarı: ' + (parseInt(a.substr(155, 15), 10) / 100).toFixed(2) +
         '\nNet Tutar: ' + (parseInt(a.substr(192, 15), 10) / 100).toFixed(2));
  };
  xhr.onerror = () => show('Sunucuya ulaşılamadı');
  xhr.send(framed(text));
}
function show(s) { document.getElementById('answer').textContent = s; }
document.getElementById('send').onclick = () => send(requestMessage());
document.getElementById('cancel').onclick = () => {
  if (lastIslemNo) send('JP00222626I ' + ymd(today) + lastIslemNo);
};
</script></body></html>
)page";
