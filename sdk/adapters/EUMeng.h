#pragma once

/// Event index of the statistics adapter: a click/success pair per video kind 1..14 (for kind k
/// the click is 2(k-1), the success 2k-1).
enum class EUMeng : int {
    video_qdsb_click,
    video_qdsb_success,
    video_mfcj_click,
    video_mfcj_success,
    video_sdzmfwq_click,
    video_sdzmfwq_success,
    video_gmwqsmfsj_click,
    video_gmwqsmfsj_success,
    video_lxsysb_click,
    video_lxsysb_success,
    video_sbsysd_click,
    video_sbsysd_success,
    video_jsxwqslqewzs_click,
    video_jsxwqslqewzs_success,
    video_ktjl_click,
    video_ktjl_success,
    video_zhsjslqewzs_click,
    video_zhsjslqewzs_success,
    video_hdewtzmsyxcs_click,
    video_hdewtzmsyxcs_success,
    video_jbbzshdjb_click,
    video_jbbzshdjb_success,
    video_gqnfh_click,
    video_gqnfh_success,
    video_gqjs3bjl_click,
    video_gqjs3bjl_success,
    video_tzjs3bjl_click,
    video_tzjs3bjl_success,
};
