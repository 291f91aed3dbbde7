/*
 * Holds the dealer site's home page as one HTML document in a constant string, with inline styles
 * and no scripts. The web host can therefore serve it as is, without reading any file.
 */
#include "HomePage.h"

namespace kv::server {

// The html raw-string delimiter lets the page contain quotes and parentheses unescaped. The text
// ends with a newline after the closing tag.
const char* const kHomePage = R"html(<!DOCTYPE html>
<html lang="tr"><head><meta charset="utf-8"><title>Kaveltrim Otomotiv - Bayi Sipariş</title>
<style>
body{margin:0;font-family:"Liberation Sans",Arial,sans-serif;background:#f4f1ea;color:#1f2630}
header{background:#2c3440;border-bottom:4px solid #c9a23c;padding:24px 40px;color:#f3d57a}
header h1{margin:0;font-size:32px;letter-spacing:2px}header p{margin:4px 0 0;color:#e8e8e8}
main{max-width:880px;margin:32px auto;padding:0 24px;line-height:1.6}
.kutu{background:#fff;border:1px solid #d6ccb1;border-radius:8px;padding:20px 28px;margin-bottom:20px}
h2{color:#8a6a1f;margin-top:0}footer{text-align:center;color:#5a6470;font-size:13px;padding:24px}
</style></head><body>
<header><h1>KAVELTRIM OTOMOTİV</h1><p>Yedek Parça Dağıtım A.Ş. · Bayi Sipariş Hizmetleri</p></header>
<main>
<div class="kutu"><h2>Bayilerimize</h2>
<p>Stok, fiyat ve kampanya bilgilerine, sepetinize ve siparişlerinize Dornep sipariş programı
üzerinden ulaşabilirsiniz. Programın güncel sürümü girişte kendiliğinden yüklenir.</p></div>
<div class="kutu"><h2>İletişim</h2>
<p>Ostim OSB 1203. Cad. No: 27, Yenimahalle / ANKARA<br>Tel: 0 (312) 385 47 00<br>
E-posta: siparis@kaveltrim.com.tr</p></div>
</main><footer>© Kaveltrim Otomotiv Yedek Parça Dağıtım A.Ş.</footer></body></html>
)html";

}  // namespace kv::server
